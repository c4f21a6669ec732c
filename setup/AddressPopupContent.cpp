/*
 * Creates one button per numbering mode with the loop index as its id, so a clicked id casts
 * straight back: 5 becomes TR_ZZ_V.
 */
#include "AddressPopupContent.h"

#include "AddressButton.h"

AddressPopupContent::AddressPopupContent(const QString* iconPaths, QWidget* parent) : ModePickerContent(parent)
{
    std::vector<GlimButton*> buttons;
    for (int i = 0; i < AddressModeCount; ++i) {
        AddressButton* b = new AddressButton(i, this);
        b->setImage(GlimButton::StateNormal, iconPaths ? iconPaths[i] : QString(), true);
        connect(b, &AddressButton::addressClicked, this, &AddressPopupContent::onAddressClicked);
        buttons.push_back(b);
    }
    // Has to follow the loop, since the table's shape comes from the full count.
    finishButtons(buttons);
}

void AddressPopupContent::onAddressClicked(unsigned char id)
{
    emit addressSelected(EnumAddressMode(id));
}
