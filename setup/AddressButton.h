#pragma once

#include "GlimButton.h"

// One icon button of the address popup; a click reports its id.
class AddressButton : public GlimButton
{
    Q_OBJECT

public:
    AddressButton(int id, QWidget* parent = nullptr);

    int id() const { return m_id; }

signals:
    void addressClicked(unsigned char id);

public slots:
    void onClicked();

private:
    int m_id;
};
