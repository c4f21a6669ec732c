#pragma once

#include "DropPopupFactory.h"

// Makes the clip and track popups that open when clips or tracks are
// dropped on the settings panel; they live with the timeline's panels, which
// the settings library cannot reach itself.
class SettingsDropPopups : public DropPopupFactory
{
public:
    PopupWindow* createClipPopup(const QString* images, unsigned char allowedSides, QWidget* parent) override;
    PopupWindow* createTrackPopup(const QString* images, unsigned char allowedSides, QWidget* parent) override;
    void setClips(PopupWindow* popup, const std::uint32_t* ids, std::uint32_t count) override;
    void setTracks(PopupWindow* popup, const std::uint32_t* ids, std::uint32_t count) override;
    void refreshClipPopup(PopupWindow* popup) override;
};
