/*
 * Turns the base button's plain click into a signal that carries the button's id as one byte.
 */
#include "AddressButton.h"

AddressButton::AddressButton(int id, QWidget* parent) : GlimButton(parent), m_id(id)
{
    connect(this, &GlimButton::clicked, this, &AddressButton::onClicked);
}

void AddressButton::onClicked()
{
    emit addressClicked((unsigned char)m_id);
}
