/*
 * Turns the plain clicked() signal into numberClicked() carrying the id given at construction.
 */
#include "NumberButton.h"

NumberButton::NumberButton(unsigned char id, QWidget* parent) : GlimButton(parent), m_id(id)
{
    connect(this, &GlimButton::clicked, this, &NumberButton::onClicked);
}

void NumberButton::onClicked()
{
    emit numberClicked(m_id);
}
