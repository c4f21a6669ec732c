#pragma once

#include <cstdint>

class PopupWindow;
class QString;
class QWidget;

// The clip and track popups belong to the timeline's panels, which build on
// this library; the main window hands the settings panel this factory so that
// clips and tracks dropped on the panel open them.
class DropPopupFactory
{
public:
    virtual ~DropPopupFactory() = default;

    // A new popup owned by `parent`, or null. `images` is the popup's record
    // (the clip popup's one path, the track popup's two paths).
    virtual PopupWindow* createClipPopup(const QString* images, unsigned char allowedSides, QWidget* parent) = 0;
    virtual PopupWindow* createTrackPopup(const QString* images, unsigned char allowedSides, QWidget* parent) = 0;
    virtual void setClips(PopupWindow* popup, const std::uint32_t* ids, std::uint32_t count) = 0;
    virtual void setTracks(PopupWindow* popup, const std::uint32_t* ids, std::uint32_t count) = 0;
    // A clip changed while the clip popup is up: it shows the clips again.
    virtual void refreshClipPopup(PopupWindow* popup) = 0;
};
