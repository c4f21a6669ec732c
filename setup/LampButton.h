#pragma once

#include "GlimButton.h"

// One icon button of the lamp popup; a click reports its id.
class LampButton : public GlimButton
{
    Q_OBJECT

public:
    LampButton(int id, QWidget* parent = nullptr);

    int id() const { return m_id; }

signals:
    void lampClicked(unsigned char id);

public slots:
    void onClicked();

private:
    int m_id;
};
