#pragma once

#include "GlimButton.h"

#include <cstddef>

// A rounded colour swatch button that reports its index when clicked; a
// selected chip is drawn smaller with a white outline.
class ColorChip : public GlimButton
{
    Q_OBJECT

public:
    ColorChip(unsigned int color, QWidget* parent = nullptr);

    virtual void setColor(unsigned int color);
    virtual void setIndex(size_t index);
    virtual bool isSelected() const;
    virtual void setSelected(bool selected);
    virtual unsigned int color() const;

    size_t index() const { return m_index; }

signals:
    void colorClicked(size_t index);

public slots:
    void onClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

    size_t m_index = 0;
    bool m_selected = false;
    unsigned int m_color;
};
