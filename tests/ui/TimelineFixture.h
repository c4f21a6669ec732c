#pragma once

// A timeline scroll panel against a real engine, with every command and
// every drag it starts recorded as text.
#include "TimelineScrollPanel.h"
#include "TimelineSegmentItem.h"
#include "TimelineTestSupport.h"
#include "TimelineTrackItem.h"

#include <algorithm>
#include <functional>
#include <string>

namespace uitest {

class RecordingTimeline : public TimelineScrollPanel
{
public:
    using TimelineScrollPanel::TimelineScrollPanel;

    void sendCommand(CommandMessage* message) override
    {
        if (!message)
            return;
        sent.push_back(describe(*message));
        TimelineScrollPanel::sendCommand(message);
    }
    Qt::DropAction runDrag(QMimeData* data, const QPixmap* pixmap) override
    {
        std::unique_ptr<QMimeData> own(data);
        drags.push_back(describeMime(data));
        dragPixmapSize = pixmap ? pixmap->size() : QSize();
        return onDrag ? onDrag(*own) : Qt::IgnoreAction;
    }
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        out.swap(sent);
        return out;
    }

    std::vector<std::string> sent;
    std::vector<std::string> drags;
    QSize dragPixmapSize;
    std::function<Qt::DropAction(const QMimeData&)> onDrag;
};

class TimelineTest : public EngineTest
{
protected:
    static constexpr int PanelWidth = 800;
    static constexpr int PanelHeight = 222;
    static constexpr int ResizeHandleWidth = 16;

    void TearDown() override
    {
        if (panel && engine)
            engine->notificationManager()->unsubscribe(panel.get());
        panel.reset();
        EngineTest::TearDown();
    }

    sImagePathSeven icons()
    {
        sImagePathSeven p;
        p.path1 = image("IconTrack.png", QSize(40, 40), QColor(10, 200, 10));
        p.path2 = image("IconRepeatTrack.png", QSize(40, 40), QColor(200, 10, 200));
        p.path3 = image("IconTimelineRepeat.png", QSize(16, 8), QColor(250, 250, 0));
        p.path4 = image("IconRepeatAll.png", QSize(20, 20), QColor(0, 250, 250));
        p.path5 = image("IconAddTrack.png", QSize(40, 40), QColor(250, 100, 0));
        p.path6 = image("IconSegment.png", QSize(30, 30), QColor(100, 100, 250));
        p.path7 = image("IconResize.png", QSize(ResizeHandleWidth, 48), QColor(255, 0, 0));
        return p;
    }

    // The zoom goes through the engine first: the panel reads it when built.
    void makePanel(float zoom)
    {
        process(CommandMessage::createSetTimelineScale(zoom));
        panel.reset(new RecordingTimeline(icons(), nullptr));
        panel->resize(PanelWidth, PanelHeight);
        panel->show();
        engine->notificationManager()->subscribe(panel.get());
        flush();
    }

    // A new track holding the clips at the given starts.
    void addTrack(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& clipStarts)
    {
        std::vector<CommandMessage::sSegmentEntry> entries;
        for (const auto& cs : clipStarts) {
            CommandMessage::sSegmentEntry e;
            e.id = cs.first;
            e.start = cs.second;
            e.duration = clips().clipById(cs.first)->duration();
            entries.push_back(e);
        }
        CommandMessage::sSegmentList list;
        list.track = std::uint32_t(-1);
        list.entries = entries.data();
        list.count = std::uint32_t(entries.size());
        process(CommandMessage::createAddClipSegments(list));
    }

    TimelineSegmentItem* segmentItem(std::size_t row, std::size_t index)
    {
        return panel->trackItems().at(row)->segments().at(index);
    }

    // Where the dragged segments stand on screen, written as a drop of them
    // lists its entries ("[0 @7100+5000]"): what a drop sends must be what
    // the operator saw last.
    std::string shownDragged()
    {
        std::string text = "[";
        for (TimelineTrackItem* track : panel->trackItems()) {
            for (TimelineSegmentItem* segment : track->segments()) {
                if (!segment->isEngaged())
                    continue;
                CommandMessage::sSegmentEntry timing;
                panel->segmentTiming(segment->rect(), timing);
                // A clip narrower than a pixel is dropped as 1 ms, never as nothing.
                timing.duration = std::max<std::uint32_t>(timing.duration, 1);
                text += (text.size() > 1 ? ", " : "") + std::to_string(segment->id()) + " @" +
                        std::to_string(timing.start) + "+" + std::to_string(timing.duration);
            }
        }
        return text + "]";
    }

    // The entries of a command text: "MoveSegments track 1 [0 @7100+5000]" -> "[0 @7100+5000]".
    static std::string entriesOf(const std::string& command)
    {
        const std::size_t open = command.find('[');
        return open == std::string::npos ? std::string() : command.substr(open);
    }

    std::unique_ptr<RecordingTimeline> panel;
};

} // namespace uitest
