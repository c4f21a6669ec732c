/*
 * Declares a popup that keeps no colour itself: it passes colours to its content and re-emits the
 * ones the content reports.
 */
#pragma once

#include "PopupWindow.h"

class ColorLabelPopupContent;

// The colour label selector in a popup.
class ColorLabelPopup : public PopupWindow
{
    Q_OBJECT

public:
    ColorLabelPopup(unsigned char allowedSides, QWidget* parent);

    virtual void setColor(unsigned int color);
    virtual void clearSelection();

    ColorLabelPopupContent* content() const { return m_content; }

signals:
    void colorSelected(unsigned int color);

public slots:
    void onContentRectChanged();
    void onColorSelected(unsigned int color);

private:
    // A child of the popup, deleted with it by Qt.
    ColorLabelPopupContent* m_content = nullptr;
};
