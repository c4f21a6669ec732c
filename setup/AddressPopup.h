/*
 * Declares a popup that hosts the numbering-mode grid and relays its choice.
 */
#pragma once

#include "AddressPopupContent.h"
#include "PopupWindow.h"


// Picks the numbering mode of the auto-addressing; closes on a choice.
class AddressPopup : public PopupWindow
{
    Q_OBJECT

public:
    // A null iconPaths gives the buttons empty image paths; otherwise sixteen entries are read.
    AddressPopup(const QString* iconPaths, unsigned char allowedSides, QWidget* parent);

    virtual void setSelectedMode(int mode);

    AddressPopupContent* content() const { return m_content; }

signals:
    void addressSelected(AddressPopupContent::EnumAddressMode addressMode);

public slots:
    void onContentRectChanged();
    void onAddressSelected(AddressPopupContent::EnumAddressMode addressMode);

private:
    // Created in the constructor with the popup as its Qt parent.
    AddressPopupContent* m_content = nullptr;
};
