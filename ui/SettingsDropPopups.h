#pragma once

#include "DropPopupFactory.h"

// The timeline's clip and track popups for the settings panel, which cannot
// see this library: clips and tracks dropped on the settings area open them.
class SettingsDropPopups : public DropPopupFactory
{
public:
    PopupWindow* createClipPopup(const QString* images, unsigned char allowedSides, QWidget* parent) override;
    PopupWindow* createTrackPopup(const QString* images, unsigned char allowedSides, QWidget* parent) override;
    void setClips(PopupWindow* popup, const std::uint32_t* ids, std::uint32_t count) override;
    void setTracks(PopupWindow* popup, const std::uint32_t* ids, std::uint32_t count) override;
    void refreshClipPopup(PopupWindow* popup) override;
};
