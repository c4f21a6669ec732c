#pragma once

#include "ModePickerContent.h"

#include <QString>

// Sixteen numbering-mode buttons for the auto-addressing.
class AddressPopupContent : public ModePickerContent
{
    Q_OBJECT

public:
    // Bit 0: columns first; bit 1: serpentine; bits 2-3: start corner
    // (top-left, top-right, bottom-right, bottom-left).
    enum EnumAddressMode
    {
        TL_ZZ_H = 0,
        TL_ZZ_V = 1,
        TL_SN_H = 2,
        TL_SN_V = 3,
        TR_ZZ_H = 4,
        TR_ZZ_V = 5,
        TR_SN_H = 6,
        TR_SN_V = 7,
        BR_ZZ_H = 8,
        BR_ZZ_V = 9,
        BR_SN_H = 10,
        BR_SN_V = 11,
        BL_ZZ_H = 12,
        BL_ZZ_V = 13,
        BL_SN_H = 14,
        BL_SN_V = 15,
        AddressModeCount = 16
    };

    // Sixteen icon paths, index = numbering mode.
    AddressPopupContent(const QString* iconPaths, QWidget* parent = nullptr);

signals:
    void addressSelected(AddressPopupContent::EnumAddressMode addressMode);

public slots:
    void onAddressClicked(unsigned char id);
};
