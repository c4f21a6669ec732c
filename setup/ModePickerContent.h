#pragma once

#include "GlimWidget.h"

#include <QSize>
#include <vector>

class GlimButton;
class QLabel;

// The body shared by the lamp-mode and numbering-mode popups: icon buttons in
// rows of at most four, button i showing mode i, with a marker picture behind
// the button of the current mode.
class ModePickerContent : public GlimWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxColumns = 4;

    explicit ModePickerContent(QWidget* parent = nullptr);

    void setOpacity(float opacity) override;
    // Marks the mode's button; a mode without a button hides the marker.
    virtual void setSelected(int mode);

    QSize sizeHint() const override;

    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    int selected() const { return m_selected; }
    QLabel* marker() const { return m_marker; }
    GlimButton* button(int mode) const;
    int buttonCount() const { return int(m_buttons.size()); }

protected:
    // Called by the subclass once its buttons exist: the marker and the
    // table's shape follow from them.
    void finishButtons(const std::vector<GlimButton*>& buttons);
    void resizeEvent(QResizeEvent* event) override;

private:
    QSize cellSize() const;

    int m_columns = 0;
    int m_rows = 0;
    QLabel* m_marker = nullptr;
    int m_selected = 0;
    std::vector<GlimButton*> m_buttons;
};
