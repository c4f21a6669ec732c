/*
 * Creates one button per lamp mode, with the mode value as its id and its translated name as
 * tooltip, and turns a clicked id back into the mode.
 */
#include "LampPopupContent.h"

#include "LampButton.h"

#include <QCoreApplication>

void lampModeDisplayName(int mode, QString& out)
{
    // Indexed by mode value, so the order has to match Lamp::EnumLampMode, and a new mode needs
    // its name here because a missing entry would be null. The strings are only marked for
    // translation; the lookup happens on each call, under the same context name.
    static const char* const kNames[Lamp::ModeCount] = {
        QT_TRANSLATE_NOOP("LampPopupContent", "Generic Dimmer"),
        QT_TRANSLATE_NOOP("LampPopupContent", "RGB"),
        QT_TRANSLATE_NOOP("LampPopupContent", "CMY"),
        QT_TRANSLATE_NOOP("LampPopupContent", "CYM"),
        QT_TRANSLATE_NOOP("LampPopupContent", "Generic Dimmer (16-bit)"),
        QT_TRANSLATE_NOOP("LampPopupContent", "RGB (16-bit)"),
        QT_TRANSLATE_NOOP("LampPopupContent", "CMY (16-bit)"),
        QT_TRANSLATE_NOOP("LampPopupContent", "CYM (16-bit)"),
        QT_TRANSLATE_NOOP("LampPopupContent", "7 Color"),
    };
    if (mode >= 0 && mode < Lamp::ModeCount)
        out = QCoreApplication::translate("LampPopupContent", kNames[mode]);
    else
        out.clear();
}

LampPopupContent::LampPopupContent(const QString* iconPaths, QWidget* parent) : ModePickerContent(parent)
{
    std::vector<GlimButton*> buttons;
    for (int i = 0; i < kButtonCount; ++i) {
        LampButton* b = new LampButton(i, this);
        QString name;
        // Translated once here, so the tooltip keeps the language that was active at construction.
        lampModeDisplayName(i, name);
        b->setToolTip(name);
        b->setImage(GlimButton::StateNormal, iconPaths ? iconPaths[i] : QString(), true);
        connect(b, &LampButton::lampClicked, this, &LampPopupContent::onLampButtonClicked);
        buttons.push_back(b);
    }
    finishButtons(buttons);
}

void LampPopupContent::onLampButtonClicked(unsigned char id)
{
    emit lampModeSelected(Lamp::EnumLampMode(id));
}
