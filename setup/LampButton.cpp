/*
 * Turns the base button's plain click into a signal that carries the button's id as one byte.
 */
#include "LampButton.h"

LampButton::LampButton(int id, QWidget* parent) : GlimButton(parent), m_id(id)
{
    connect(this, &GlimButton::clicked, this, &LampButton::onClicked);
}

void LampButton::onClicked()
{
    emit lampClicked((unsigned char)m_id);
}
