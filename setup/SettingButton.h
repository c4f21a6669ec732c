#pragma once

#include "GlimButton.h"

// One row of the settings menu: a button that reports which row it is.
class SettingButton : public GlimButton
{
    Q_OBJECT

public:
    SettingButton(int id, QWidget* parent);

    int id() const { return m_id; }

signals:
    void settingClicked(unsigned char id);

public slots:
    void onClicked();

private:
    int m_id;
};
