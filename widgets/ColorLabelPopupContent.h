/*
 * Declares a thin layer between a popup and the colour selector: it gives the size hint, centres
 * the selector and passes the chosen colour on as its own signal.
 */
#pragma once

#include "GlimWidget.h"

class ColorLabelSelector;

// A colour label selector as a popup's content.
class ColorLabelPopupContent : public GlimWidget
{
    Q_OBJECT

public:
    explicit ColorLabelPopupContent(QWidget* parent = nullptr);

    virtual void selectColor(unsigned int color);
    virtual void clearSelection();

    QSize sizeHint() const override;
    ColorLabelSelector* selector() const { return m_selector; }

signals:
    void colorSelected(unsigned int color);

public slots:
    void onColorSelected(unsigned int color);

protected:
    void resizeEvent(QResizeEvent* event) override;

    // A child widget, created in the constructor.
    ColorLabelSelector* m_selector = nullptr;
};
