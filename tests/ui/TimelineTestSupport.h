/*
 * Turns command messages into one-line texts and, the other way round, wraps messages as mime data
 * that can be dropped on a widget. In a drag test, clipSelection or effectSelection makes the mime
 * data, sendDrag delivers it as an event, and describe prints a resulting command, so a test
 * compares one string in place of many fields. EngineTest supplies the engine whose clips and
 * tracks such commands refer to, and its SetUp has to succeed before clips(), tracks() or addClip
 * are used.
 */
#pragma once

// Shared by the timeline and clip panel tests: an engine of their own, clips
// made to measure, commands decoded into short texts, and drag events built
// from the command messages' mime form.

#include "Clip.h"
#include "ClipManager.h"
#include "ClipSliderEvent.h"
#include "ClipTouchEvent.h"
#include "CommandMessage.h"
#include "CommandProcessor.h"
#include "Engine.h"
#include "WidgetTestSupport.h"
#include "engine/FreshEngineTest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

namespace uitest {

// The cast to a signed number makes a track of 0xFFFFFFFF print as -1. Two entries give "track 2
// [5 @0+100, 6 @100+50]", and an empty list leaves nothing between the brackets.
inline std::string entries(const CommandMessage::sSegmentList& list)
{
    std::string text = "track " + std::to_string(std::int32_t(list.track)) + " [";
    for (std::uint32_t i = 0; i < list.count; ++i) {
        if (i)
            text += ", ";
        text += std::to_string(list.entries[i].id) + " @" + std::to_string(list.entries[i].start) + "+" +
                std::to_string(list.entries[i].duration);
    }
    return text + "]";
}

// Separates with blanks where entries uses commas: ids 4 and 7 give "[4 7]".
inline std::string ids(const CommandMessage::sIdList& list)
{
    std::string text = "[";
    for (std::uint32_t i = 0; i < list.count; ++i)
        text += (i ? " " : "") + std::to_string(list.id(i));
    return text + "]";
}

// "AddClipSegments track -1 [0 @1200+500]", "SetSegmentTiming 3 @0+100", ...
inline std::string describe(const CommandMessage& m)
{
    CommandMessage::sSegmentList segments;
    CommandMessage::sIdList list;
    std::string text;
    // The three segment list cases break out to the shared clear at the end; the other cases
    // return at once, because they leave segments unfilled.
    switch (m.type()) {
    case CommandMessage::AddClipSegments:
        m.readAddClipSegments(segments);
        text = "AddClipSegments " + entries(segments);
        break;
    case CommandMessage::AddEffectSegments:
        m.readAddEffectSegments(segments);
        text = "AddEffectSegments " + entries(segments);
        break;
    case CommandMessage::MoveSegments:
        m.readMoveSegments(segments);
        text = "MoveSegments " + entries(segments);
        break;
    case CommandMessage::SetSegmentTiming: {
        std::uint32_t id = 0, start = 0, duration = 0;
        m.readSetSegmentTiming(id, start, duration);
        return "SetSegmentTiming " + std::to_string(id) + " @" + std::to_string(start) + "+" + std::to_string(duration);
    }
    case CommandMessage::DeleteSegments:
        m.readDeleteSegments(list);
        return "DeleteSegments " + ids(list);
    case CommandMessage::ReorderTracks:
        m.readReorderTracks(list);
        return "ReorderTracks " + ids(list);
    case CommandMessage::SegmentSelection:
        m.readSegmentSelection(list);
        return "SegmentSelection " + ids(list);
    case CommandMessage::TrackSelection:
        m.readTrackSelection(list);
        return "TrackSelection " + ids(list);
    case CommandMessage::ClipSelection:
        m.readClipSelection(list);
        return "ClipSelection " + ids(list);
    case CommandMessage::EditTracks: {
        CommandMessage::sTrackEditList edits;
        m.readEditTracks(edits);
        text = "EditTracks";
        for (std::uint32_t i = 0; i < edits.count; ++i)
            text += " " + std::to_string(edits.entries[i].trackId) + "=" + std::to_string(int(edits.entries[i].repeat));
        edits.clear();
        return text;
    }
    case CommandMessage::EditClips: {
        CommandMessage::sClipEditList edits;
        m.readEditClips(edits);
        text = "EditClips";
        // The longest text is 45 characters, with an 11-character clip id, 8 hex digits and two
        // 10-digit trims, so it fits with room to spare.
        char buffer[80];
        for (std::uint32_t i = 0; i < edits.count; ++i) {
            std::snprintf(buffer, sizeof buffer, " {%d %08x %u %u}", std::int32_t(edits.entries[i].clipId),
                          edits.entries[i].colour, edits.entries[i].trimStart, edits.entries[i].trimEnd);
            text += buffer;
        }
        edits.clear();
        return text;
    }
    case CommandMessage::StartRecording:
        return "StartRecording";
    case CommandMessage::StopRecording: {
        bool keep = false, limit = false;
        m.readStopRecording(keep, limit);
        return "StopRecording keep " + std::to_string(int(keep)) + " limit " + std::to_string(int(limit));
    }
    case CommandMessage::Pause:
        return "Pause";
    case CommandMessage::Seek: {
        std::uint32_t ms = 0;
        m.readSeek(ms);
        return "Seek " + std::to_string(ms);
    }
    // A type with no case, such as the SetEffect message of effectSelection, still gives a text,
    // so a failed comparison shows its number.
    default:
        return "Type " + std::to_string(m.type());
    }
    segments.clear();
    return text;
}

inline std::string describeMime(const QMimeData* data)
{
    // The decoded message is owned here and freed on return, while data stays the caller's. A null
    // result becomes a text too, so tests can expect it.
    std::unique_ptr<CommandMessage> message(commandFromMimeData(data));
    return message ? describe(*message) : std::string("no message");
}

// Sends one drag event (enter, move or drop) carrying the data to the
// widget, the way a drag from another panel or program arrives (no source).
// Returns whether the widget accepted it.
inline bool sendDrag(QWidget& target, QEvent::Type type, const QPoint& pos, const QMimeData* data,
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Qt passes moves, drops and leaves to the widget that accepted the last enter, so send an
    // enter first. The events hold data as a plain pointer, which has to stay alive during the
    // call.
    if (type == QEvent::DragEnter) {
        QDragEnterEvent event(pos, Qt::MoveAction, data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(&target, &event);
        return event.isAccepted();
    }
    if (type == QEvent::DragMove) {
        QDragMoveEvent event(pos, Qt::MoveAction, data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(&target, &event);
        return event.isAccepted();
    }
    if (type == QEvent::DragLeave) {
        QDragLeaveEvent event;
        QApplication::sendEvent(&target, &event);
        // A leave has no answer to report, so this is true whatever the widget does.
        return true;
    }
    // Any type not handled above is sent as a drop.
    QDropEvent event(QPointF(pos), Qt::MoveAction, data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(&target, &event);
    return event.isAccepted();
}

// The caller owns the result and must keep it until the last sendDrag that uses it has returned.
inline std::unique_ptr<QMimeData> mimeOf(CommandMessage* message)
{
    return std::unique_ptr<QMimeData>(commandToMimeData(message));
}

// The id list points at the vector's own storage, so the vector must not change while the message
// is made.
inline std::unique_ptr<QMimeData> clipSelection(const std::vector<std::uint32_t>& clipIds)
{
    return mimeOf(CommandMessage::createClipSelection(
        CommandMessage::sIdList(clipIds.data(), std::uint32_t(clipIds.size()))));
}

// Built like clipSelection, but the numbers are plugin indexes and travel in a SetEffect message.
inline std::unique_ptr<QMimeData> effectSelection(const std::vector<std::uint32_t>& pluginIndexes)
{
    return mimeOf(CommandMessage::createSetEffect(
        CommandMessage::sIdList(pluginIndexes.data(), std::uint32_t(pluginIndexes.size()))));
}

// A fresh engine per test, with a settings store the runner gives it.
class EngineTest : public FreshEngineTest
{
protected:
    void SetUp() override
    {
        FreshEngineTest::SetUp();
        // A failed ASSERT leaves just the function it stands in, so a base SetUp that gave up
        // would still return here, possibly without an engine.
        if (!engine)
            return;
        ASSERT_TRUE(images.isValid());
    }

    ClipManager& clips() { return engine->effectManager()->clipManager(); }
    TrackManager& tracks() { return engine->effectManager()->trackManager(); }

    // A clip of the given length and colour with the given events.
    std::uint32_t addClip(std::uint32_t duration, std::uint32_t color = 0xff40a040u,
                          std::vector<ClipEvent*> events = {})
    {
        Clip* clip = new Clip;
        // The raw pointers go to the clip and nothing here deletes them, so give each call newly
        // made events.
        for (ClipEvent* event : events)
            clip->addEvent(event);
        // Set after the events are in, so the length asked for is the last one applied.
        clip->setDuration(duration);
        clip->setColor(color);
        return clips().addClip(clip);
    }

    static ClipEvent* touch(std::uint32_t ms, std::uint8_t id, std::uint8_t state, float y)
    {
        // The braces zero whatever is not set below. x stays 0, so tests place a touch by y alone.
        GlimUtils::sTouch t{};
        t.id = id;
        t.state = state;
        t.x = 0.0f;
        t.y = y;
        return new ClipTouchEvent(ms, t);
    }
    static ClipEvent* slider(std::uint32_t ms, int index, float value)
    {
        return new ClipSliderEvent(ms, index, value);
    }

    QString image(const QString& name, const QSize& size, const QColor& color)
    {
        return widgettest::writeImage(images, name, size, color);
    }

    // gtest builds a new fixture object per test, so each test gets its own folder, removed
    // together with its files.
    QTemporaryDir images;
};

} // namespace uitest
