/*
 * Pop-up for switching repeat on or off for a set of tracks. setTracks stores the ids and sets the
 * content's switch from the engine's tracks; when the switch is used, one edit command for all
 * stored ids goes to the engine.
 */
#include "TrackPopup.h"

#include "CommandMessage.h"
#include "Engine.h"
#include "Track.h"
#include "TrackManager.h"
#include "TrackPopupContent.h"

TrackPopup::TrackPopup(const sImagePathPair& images, unsigned char allowedSides, QWidget* parent)
    : PopupWindow(allowedSides, parent)
{
    m_content = new TrackPopupContent(images, this);
    connect(this, &PopupWindow::contentRectChanged, this, &TrackPopup::onContentRectChanged);
    connect(m_content, &TrackPopupContent::repeatEnabled, this, &TrackPopup::onRepeatEnabled);
    resize(minimumSizeHint() + m_content->sizeHint());
}

void TrackPopup::setTracks(const std::uint32_t* ids, std::uint32_t count)
{
    // Copies the ids, so the caller's array may go away afterwards. A null array gives an empty
    // list whatever the count.
    m_ids.assign(ids, ids + (ids ? count : 0));
    // Repeat shows as on when no known track has it off: one track without it among three turns it
    // off. Unknown ids are ignored, and an empty list shows off.
    bool repeat = !m_ids.empty();
    const TrackManager& tracks = Engine::instance()->effectManager()->trackManager();
    for (std::uint32_t id : m_ids) {
        const Track* track = tracks.trackById(id);
        if (track && !track->repeat()) {
            repeat = false;
            break;
        }
    }
    m_content->setRepeat(repeat);
}

void TrackPopup::sendCommand(CommandMessage* message)
{
    if (message)
        Engine::instance()->commandProcessor()->process(message);
}

void TrackPopup::onContentRectChanged()
{
    if (m_content)
        m_content->setGeometry(contentRect());
}

void TrackPopup::onRepeatEnabled(bool enabled)
{
    if (m_ids.empty())
        return;
    std::vector<CommandMessage::sTrackEditEntry> entries;
    for (std::uint32_t id : m_ids) {
        CommandMessage::sTrackEditEntry entry;
        entry.trackId = id;
        entry.repeat = enabled;
        entries.push_back(entry);
    }
    CommandMessage::sTrackEditList list;
    // The list points into `entries`, which must stay alive and unchanged until the command has
    // been created.
    list.entries = entries.data();
    list.count = std::uint32_t(entries.size());
    sendCommand(CommandMessage::createEditTracks(list));
}
