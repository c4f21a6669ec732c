#pragma once

#include "Lamp.h"
#include "ModePickerContent.h"

#include <QString>

// The name the operator sees for a lamp mode; empty for a value outside the
// nine modes.
void lampModeDisplayName(int mode, QString& out);

// Nine lamp-mode buttons, each with its mode's name as tooltip.
class LampPopupContent : public ModePickerContent
{
    Q_OBJECT

public:
    static constexpr int kButtonCount = Lamp::ModeCount;

    // Nine icon paths, index = lamp mode.
    LampPopupContent(const QString* iconPaths, QWidget* parent = nullptr);

signals:
    void lampModeSelected(Lamp::EnumLampMode lampMode);

public slots:
    void onLampButtonClicked(unsigned char id);
};
