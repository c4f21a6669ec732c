#pragma once

#include "ImagePaths.h"
#include "PopupWindow.h"

#include <cstdint>
#include <vector>

class CommandMessage;
class TrackPopupContent;

// The properties of tracks dragged onto the settings area: whether they
// repeat, set for all of them at once.
class TrackPopup : public PopupWindow
{
    Q_OBJECT

public:
    TrackPopup(const sImagePathPair& images, unsigned char allowedSides, QWidget* parent);

    // The ids are copied: they usually point into a dropped message that
    // goes when the drop ends.
    virtual void setTracks(const std::uint32_t* ids, std::uint32_t count);
    virtual void sendCommand(CommandMessage* message);

    TrackPopupContent* content() const { return m_content; }
    const std::vector<std::uint32_t>& trackIds() const { return m_ids; }

public slots:
    void onContentRectChanged();
    void onRepeatEnabled(bool enabled);

private:
    std::vector<std::uint32_t> m_ids;
    TrackPopupContent* m_content = nullptr;
};
