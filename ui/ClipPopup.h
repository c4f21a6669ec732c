#pragma once

#include "PopupWindow.h"

#include <cstdint>
#include <vector>

class ClipPopupContent;
class CommandMessage;

// The properties of clips dragged onto the settings area: their colour
// label and, for a single clip, its trim.
class ClipPopup : public PopupWindow
{
    Q_OBJECT

public:
    ClipPopup(const QString& trimIconPath, unsigned char allowedSides, QWidget* parent);

    // The ids are copied: they usually point into a dropped message that
    // goes when the drop ends.
    virtual void setClips(const std::uint32_t* ids, std::uint32_t count);
    virtual void refreshClip();
    virtual void sendEdits(unsigned int color, unsigned int trimStart, unsigned int trimEnd);
    virtual void sendCommand(CommandMessage* message);

    ClipPopupContent* content() const { return m_content; }
    const std::vector<std::uint32_t>& clipIds() const { return m_ids; }

public slots:
    void onContentRectChanged();
    void onColorSelected(unsigned int color);
    void onTrimClip(unsigned int trimBegin, unsigned int trimEnd);

private:
    std::vector<std::uint32_t> m_ids;
    ClipPopupContent* m_content = nullptr;
};
