/*
 * Turns a plain button click into settingClicked() with the row's id as one byte.
 */
#include "SettingButton.h"

SettingButton::SettingButton(int id, QWidget* parent) : GlimButton(parent), m_id(id)
{
    connect(this, &GlimButton::clicked, this, &SettingButton::onClicked);
}

void SettingButton::onClicked()
{
    emit settingClicked(static_cast<unsigned char>(m_id));
}
