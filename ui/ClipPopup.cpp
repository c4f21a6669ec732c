/*
 * Edits the colour and trim of a set of clips through a content widget that fills the popup.
 * setClips() stores the ids and primes the content with what the clips have in common. The
 * content's signals then come back to the colour and trim slots, which both go through sendEdits()
 * to turn one choice into an edit for each stored id.
 */
#include "ClipPopup.h"

#include "Clip.h"
#include "ClipManager.h"
#include "ClipPopupContent.h"
#include "CommandMessage.h"
#include "Configuration.h"
#include "Engine.h"

ClipPopup::ClipPopup(const QString& trimIconPath, unsigned char allowedSides, QWidget* parent)
    : PopupWindow(allowedSides, parent)
{
    m_content = new ClipPopupContent(trimIconPath, this);
    connect(this, &PopupWindow::contentRectChanged, this, &ClipPopup::onContentRectChanged);
    connect(m_content, &ClipPopupContent::colorSelected, this, &ClipPopup::onColorSelected);
    connect(m_content, &ClipPopupContent::trimClip, this, &ClipPopup::onTrimClip);
    resize(minimumSizeHint() + m_content->sizeHint());
}

void ClipPopup::setClips(const std::uint32_t* ids, std::uint32_t count)
{
    m_ids.assign(ids, ids + (ids ? count : 0));
    const ClipManager& clips = Engine::instance()->effectManager()->clipManager();
    bool found = false;
    std::uint32_t color = 0;
    // A colour is preselected when the clips found agree on it: two of one colour and a third of
    // another clear the selection. Ids without a clip are passed over here but stay in m_ids.
    for (std::uint32_t id : m_ids) {
        const Clip* clip = clips.clipById(id);
        if (!clip)
            continue;
        if (!found) {
            found = true;
            color = clip->color();
        } else if (clip->color() != color) {
            found = false;
            break;
        }
    }
    if (found)
        m_content->setColor(color);
    else
        m_content->clearColor();
    m_content->setClip(m_ids.size() == 1 ? int(m_ids.front()) : -1);
    // Follows setClip(), which shows or hides the trim editor and so changes the size hint.
    resize(minimumSizeHint() + m_content->sizeHint());
}

void ClipPopup::refreshClip()
{
    if (isVisible())
        m_content->refreshClip();
}

void ClipPopup::sendCommand(CommandMessage* message)
{
    if (message)
        Engine::instance()->commandProcessor()->process(message);
}

void ClipPopup::sendEdits(unsigned int color, unsigned int trimStart, unsigned int trimEnd)
{
    if (m_ids.empty())
        return;
    std::vector<CommandMessage::sClipEditEntry> entries;
    for (std::uint32_t id : m_ids) {
        CommandMessage::sClipEditEntry entry;
        entry.clipId = id;
        entry.colour = color;
        entry.trimStart = trimStart;
        entry.trimEnd = trimEnd;
        entries.push_back(entry);
    }
    CommandMessage::sClipEditList list;
    // Taken after the loop, because a growing vector moves its storage.
    list.entries = entries.data();
    list.count = std::uint32_t(entries.size());
    sendCommand(CommandMessage::createEditClips(list));
}

void ClipPopup::onContentRectChanged()
{
    if (m_content)
        m_content->setGeometry(contentRect());
}

void ClipPopup::onColorSelected(unsigned int color)
{
    sendEdits(color, 0, 0);
    // Stored even when there was no clip to edit; ClipPanel::notify() puts this colour on the
    // recording controls when the next take is armed.
    Engine::instance()->configuration()->setTimelineClipColor(color);
}

void ClipPopup::onTrimClip(unsigned int trimBegin, unsigned int trimEnd)
{
    sendEdits(0, trimBegin, trimEnd);
}
