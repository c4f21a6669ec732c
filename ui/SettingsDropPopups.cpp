/*
 * Creates clip and track popups and forwards ids and refresh requests to them, so that a caller
 * holding plain PopupWindow pointers needs no knowledge of the concrete types.
 */
#include "SettingsDropPopups.h"

#include "ClipPopup.h"
#include "ImagePaths.h"
#include "TrackPopup.h"

PopupWindow* SettingsDropPopups::createClipPopup(const QString* images, unsigned char allowedSides, QWidget* parent)
{
    return new ClipPopup(images ? images[0] : QString(), allowedSides, parent);
}

PopupWindow* SettingsDropPopups::createTrackPopup(const QString* images, unsigned char allowedSides, QWidget* parent)
{
    // Without images both paths stay empty; otherwise the array must hold at least two entries.
    sImagePathPair pair;
    if (images) {
        pair.path1 = images[0];
        pair.path2 = images[1];
    }
    return new TrackPopup(pair, allowedSides, parent);
}

// The settings panel hands back only popups this factory made.
void SettingsDropPopups::setClips(PopupWindow* popup, const std::uint32_t* ids, std::uint32_t count)
{
    // The cast yields null for a null popup or one of another type, and the call then does
    // nothing.
    if (ClipPopup* clips = qobject_cast<ClipPopup*>(popup))
        clips->setClips(ids, count);
}

void SettingsDropPopups::setTracks(PopupWindow* popup, const std::uint32_t* ids, std::uint32_t count)
{
    if (TrackPopup* tracks = qobject_cast<TrackPopup*>(popup))
        tracks->setTracks(ids, count);
}

void SettingsDropPopups::refreshClipPopup(PopupWindow* popup)
{
    if (ClipPopup* clips = qobject_cast<ClipPopup*>(popup))
        clips->refreshClip();
}
