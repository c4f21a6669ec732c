#include "SettingsDropPopups.h"

#include "ClipPopup.h"
#include "ImagePaths.h"
#include "TrackPopup.h"

PopupWindow* SettingsDropPopups::createClipPopup(const QString* images, unsigned char allowedSides, QWidget* parent)
{
    return images ? new ClipPopup(images[0], allowedSides, parent) : nullptr;
}

PopupWindow* SettingsDropPopups::createTrackPopup(const QString* images, unsigned char allowedSides, QWidget* parent)
{
    if (!images)
        return nullptr;
    sImagePathPair pair;
    pair.path1 = images[0];
    pair.path2 = images[1];
    return new TrackPopup(pair, allowedSides, parent);
}

void SettingsDropPopups::setClips(PopupWindow* popup, const std::uint32_t* ids, std::uint32_t count)
{
    if (auto* clipPopup = qobject_cast<ClipPopup*>(popup))
        clipPopup->setClips(ids, count);
}

void SettingsDropPopups::setTracks(PopupWindow* popup, const std::uint32_t* ids, std::uint32_t count)
{
    if (auto* trackPopup = qobject_cast<TrackPopup*>(popup))
        trackPopup->setTracks(ids, count);
}

void SettingsDropPopups::refreshClipPopup(PopupWindow* popup)
{
    if (auto* clipPopup = qobject_cast<ClipPopup*>(popup))
        clipPopup->refreshClip();
}
