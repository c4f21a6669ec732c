#pragma once

#include "NumberPopupContent.h"
#include "PopupWindow.h"

// The keypad in a popup. Keys typed on the keyboard work like the keypad's;
// Return or Enter closes it.
class NumberPopup : public PopupWindow
{
    Q_OBJECT

public:
    NumberPopup(unsigned char allowedSides, QWidget* parent);

    virtual void setNegativeAllowed(bool allowed);

    NumberPopupContent* content() const { return m_content; }

signals:
    void numberSelected(NumberPopupContent::EnumNumbers key);

public slots:
    void onContentRectChanged();
    void onNumberSelected(NumberPopupContent::EnumNumbers key);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    NumberPopupContent* m_content = nullptr;
};
