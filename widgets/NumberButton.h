#pragma once

#include "GlimButton.h"

// A keypad key: a button that reports its key id when clicked.
class NumberButton : public GlimButton
{
    Q_OBJECT

public:
    NumberButton(unsigned char id, QWidget* parent = nullptr);

    unsigned char keyId() const { return m_id; }

signals:
    void numberClicked(unsigned char id);

public slots:
    void onClicked();

private:
    unsigned char m_id;
};
