#pragma once

#include "Lamp.h"
#include "PopupWindow.h"

class LampPopupContent;

// Picks the lamp mode of the fixtures to patch; closes on a choice.
class LampPopup : public PopupWindow
{
    Q_OBJECT

public:
    LampPopup(const QString* iconPaths, unsigned char allowedSides, QWidget* parent);

    virtual void setSelectedMode(int mode);

    LampPopupContent* content() const { return m_content; }

signals:
    void lampModeSelected(Lamp::EnumLampMode lampMode);

public slots:
    void onContentRectChanged();
    void onLampModeSelected(Lamp::EnumLampMode lampMode);

private:
    LampPopupContent* m_content = nullptr;
};
