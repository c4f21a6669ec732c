// What the timeline draws, read back pixel by pixel: clip thumbnails of
// small synthetic clips, segment bars in the selected and edit colours, the
// resize handle, the playhead after a seek with the scrub handle following
// it, and the panel's background with its logo.
#include "TimelineFixture.h"

#include "ClipThumbnail.h"
#include "NotificationManager.h"
#include "TimelinePanel.h"
#include "TimelineScrub.h"
#include "TimelineThumbnailManager.h"

#include <QPixmap>
#include <QSignalSpy>
#include <QTimer>

using namespace uitest;

namespace {

constexpr QRgb ClipColor = 0xff4080c0u;

bool near(QRgb a, const QColor& b, int tolerance = 6)
{
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
           std::abs(qBlue(a) - b.blue()) <= tolerance;
}

std::string rgb(QRgb c)
{
    return std::to_string(qRed(c)) + "," + std::to_string(qGreen(c)) + "," + std::to_string(qBlue(c)) + " a" +
           std::to_string(qAlpha(c));
}

class ClipThumbnails : public EngineTest
{
};

class TimelinePixels : public TimelineTest
{
protected:
    QImage shot() { return widgettest::render(*panel); }
};

} // namespace

TEST_F(ClipThumbnails, TouchAreasAndTheIntensityLineOfASmallClip)
{
    const QColor body(ClipColor);
    const QColor area = body.darker(250);
    // The primary finger touches from 0 to 1 s starting at mid height; a
    // second finger and another slider leave no mark; Intensity stays at 0.5.
    const std::uint32_t id = addClip(2000, ClipColor,
                                     {touch(0, 0, GlimUtils::sTouch::Pressed, 0.0f), slider(0, 0, 0.5f),
                                      slider(100, 1, 0.0f), touch(500, 0, GlimUtils::sTouch::Moved, 1.0f),
                                      touch(1000, 0, GlimUtils::sTouch::Released, 1.0f),
                                      touch(1200, 1, GlimUtils::sTouch::Pressed, 1.0f),
                                      touch(1800, 1, GlimUtils::sTouch::Released, 1.0f), slider(1500, 0, 0.5f)});
    ClipThumbnail thumbnail;
    ASSERT_TRUE(thumbnail.renderAtScale(id, 42, 0.1f));
    ASSERT_NE(thumbnail.pixmap(), nullptr);
    EXPECT_EQ(thumbnail.pixmap()->size(), QSize(200, 42));
    const QImage image = thumbnail.pixmap()->toImage().convertToFormat(QImage::Format_ARGB32);

    EXPECT_TRUE(near(image.pixel(50, 38), area)) << rgb(image.pixel(50, 38));   // under the finger
    EXPECT_FALSE(near(image.pixel(150, 38), area)) << rgb(image.pixel(150, 38)); // second finger: nothing
    EXPECT_TRUE(near(image.pixel(150, 20), body, 10)) << rgb(image.pixel(150, 20)); // Intensity line
    EXPECT_FALSE(near(image.pixel(150, 30), body, 10)) << rgb(image.pixel(150, 30)); // darker body below
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "rounded corner";
    EXPECT_EQ(qAlpha(image.pixel(100, 41)), 255);
}

TEST_F(ClipThumbnails, AnOpenTouchFillsToTheRightEdgeAndAnEmptyClipIsOnlyItsBody)
{
    const QColor area = QColor(ClipColor).darker(250);
    const std::uint32_t open = addClip(2000, ClipColor, {touch(1000, 0, GlimUtils::sTouch::Pressed, 0.5f)});
    const std::uint32_t empty = addClip(2000, ClipColor);
    ClipThumbnail thumbnail;
    float scale = 0.0f;
    ASSERT_TRUE(thumbnail.renderToSize(open, QSize(200, 42), scale));
    EXPECT_FLOAT_EQ(scale, 0.1f);
    QImage image = thumbnail.pixmap()->toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_FALSE(near(image.pixel(90, 30), area)) << rgb(image.pixel(90, 30));
    EXPECT_TRUE(near(image.pixel(190, 30), area)) << rgb(image.pixel(190, 30));

    ASSERT_TRUE(thumbnail.renderToSize(empty, QSize(200, 42), scale));
    image = thumbnail.pixmap()->toImage().convertToFormat(QImage::Format_ARGB32);
    for (int x : {20, 100, 180})
        EXPECT_FALSE(near(image.pixel(x, 30), area));
    EXPECT_TRUE(near(image.pixel(100, 1), QColor(ClipColor), 4)) << rgb(image.pixel(100, 1));
}

TEST_F(ClipThumbnails, ClipsOfNoLengthOrMissingRenderNothing)
{
    const std::uint32_t zero = addClip(0);
    ClipThumbnail thumbnail;
    float scale = 1.0f;
    EXPECT_FALSE(thumbnail.renderToSize(zero, QSize(200, 42), scale));
    EXPECT_FALSE(thumbnail.renderAtScale(zero, 42, 0.1f));
    EXPECT_FALSE(thumbnail.renderAtScale(99, 42, 0.1f));
    EXPECT_EQ(thumbnail.pixmap(), nullptr);
}

TEST_F(ClipThumbnails, TheManagerKeepsOneImagePerClipAndShiftsIndicesOnRemoval)
{
    const std::uint32_t a = addClip(1000);
    const std::uint32_t b = addClip(2000);
    const std::uint32_t c = addClip(3000);
    const std::uint32_t zero = addClip(0);
    TimelineThumbnailManager manager;
    manager.setHeight(42);
    manager.setScale(0.1f);

    EXPECT_EQ(manager.thumbnailFor(a), 0);
    const QPixmap* first = manager.thumbnailAt(0)->pixmap();
    EXPECT_EQ(manager.thumbnailFor(a), 0);
    EXPECT_EQ(manager.thumbnailAt(0)->pixmap(), first) << "asked twice, rendered once";
    EXPECT_EQ(manager.thumbnailFor(b), 1);
    EXPECT_EQ(manager.thumbnailFor(c), 2);
    EXPECT_EQ(manager.thumbnailFor(zero), -1);
    EXPECT_EQ(manager.thumbnailFor(77), -1);
    EXPECT_EQ(manager.count(), 3u);
    EXPECT_EQ(manager.thumbnailAt(-1), nullptr);
    EXPECT_EQ(manager.thumbnailAt(3), nullptr);

    // The same scale and height again render nothing; a new scale re-renders
    // every image at its new width.
    manager.setScale(0.1f);
    manager.setHeight(42);
    EXPECT_EQ(manager.thumbnailAt(0)->pixmap(), first);
    manager.setScale(0.2f);
    EXPECT_EQ(manager.thumbnailAt(1)->pixmap()->width(), 400);

    EXPECT_FALSE(manager.remove(manager.indexOf(zero)));
    EXPECT_TRUE(manager.remove(0));
    EXPECT_EQ(manager.indexOf(a), -1);
    EXPECT_EQ(manager.indexOf(b), 0);
    EXPECT_EQ(manager.indexOf(c), 1);
    EXPECT_EQ(manager.thumbnailAt(1)->pixmap()->width(), 600);
    EXPECT_FALSE(manager.remove(2));
}

TEST_F(TimelinePixels, SegmentBarsShowTheSelectedAndEditColoursAndTheHandle)
{
    addClip(5000, ClipColor);
    makePanel(0.0f);
    addTrack({{0, 0}}); // x 80..129 of row 0
    QImage image = shot();
    EXPECT_FALSE(near(image.pixel(100, 1), TimelineItem::SelectedColor));
    EXPECT_EQ(qAlpha(image.pixel(100, 24)), 255) << "the clip's thumbnail";
    EXPECT_EQ(qAlpha(image.pixel(300, 24)), 0);

    widgettest::sendMouse(*panel, QEvent::MouseButtonPress, {105, 24});
    image = shot();
    // The thumbnail (rows 3 to 44) lies over the inner rows of the bars.
    for (int y : {0, 2, 45, 47})
        EXPECT_TRUE(near(image.pixel(100, y), TimelineItem::SelectedColor, 0)) << y << ": " << rgb(image.pixel(100, y));
    EXPECT_FALSE(near(image.pixel(100, 24), TimelineItem::SelectedColor, 0));

    panel->onEditTimer();
    image = shot();
    EXPECT_TRUE(near(image.pixel(100, 1), TimelineItem::EditColor, 0)) << rgb(image.pixel(100, 1));
    EXPECT_TRUE(near(image.pixel(100, 46), TimelineItem::EditColor, 0));
    EXPECT_TRUE(near(image.pixel(136, 24), QColor(255, 0, 0), 0)) << "resize handle " << rgb(image.pixel(136, 24));
    widgettest::sendMouse(*panel, QEvent::MouseButtonRelease, {105, 24});

    // A selected track fills its whole row.
    widgettest::sendMouse(*panel, QEvent::MouseButtonPress, {20, 24});
    widgettest::sendMouse(*panel, QEvent::MouseButtonRelease, {20, 24});
    image = shot();
    EXPECT_TRUE(near(image.pixel(700, 24), TimelineItem::SelectedColor, 0)) << rgb(image.pixel(700, 24));
    EXPECT_EQ(qAlpha(image.pixel(700, 60)), 0);
}

TEST_F(TimelinePixels, ASegmentLongerThanItsClipRepeatsTheThumbnail)
{
    addClip(5000, ClipColor, {touch(0, 0, GlimUtils::sTouch::Pressed, 1.0f),
                              touch(1000, 0, GlimUtils::sTouch::Released, 1.0f)});
    makePanel(0.0f);
    addTrack({{0, 0}});
    process(CommandMessage::createSetSegmentTiming(0, 0, 10000)); // two loops: x 80..179
    const QImage image = shot();
    const QColor area = QColor(ClipColor).darker(250);
    EXPECT_TRUE(near(image.pixel(85, 30), area)) << rgb(image.pixel(85, 30));
    EXPECT_TRUE(near(image.pixel(135, 30), area)) << rgb(image.pixel(135, 30));
    EXPECT_FALSE(near(image.pixel(110, 30), area));
    EXPECT_FALSE(near(image.pixel(160, 30), area));
}

TEST_F(TimelinePixels, PaintingSurvivesThumbnailsWithoutPictureOrWithStaleIndices)
{
    const std::uint32_t a = addClip(5000, ClipColor);
    const std::uint32_t b = addClip(5000, 0xffc04040u);
    makePanel(0.0f);
    addTrack({{a, 0}, {b, 10000}}); // a at x 80..129, b at 180..229
    ASSERT_EQ(segmentItem(0, 1)->thumbnailIndex(), 1);

    // A picture lost, then an index past the end of the list: nothing is
    // tiled, and nothing hangs or reads past the list.
    panel->thumbnailManager().thumbnailAt(0)->release();
    shot();
    panel->thumbnailManager().remove(1);
    QImage image = shot();
    EXPECT_EQ(qAlpha(image.pixel(200, 24)), 0);

    // Deleting clip a through the engine removes its thumbnail and its
    // segment; b's segment is rebuilt with b's new index and keeps its picture.
    panel->thumbnailManager().clear();
    panel->rebuild();
    ASSERT_EQ(panel->thumbnailManager().indexOf(a), 0);
    ASSERT_EQ(panel->thumbnailManager().indexOf(b), 1);
    // The engine removes a's segment in answer to the very delivery that
    // reports the deleted clip, and a delivery calls its clients in the order
    // of their addresses: whether the panel or the engine hears of it first
    // changes from run to run. The panel is handed that delivery here while
    // the segment is still in the model, the order that leaves it an item
    // without a clip; the engine hears of it afterwards.
    const std::uint32_t segmentOfA = segmentItem(0, 0)->id();
    const std::uint32_t clipIds[] = {a};
    engine->commandProcessor()->process(CommandMessage::createDeleteClips(CommandMessage::sIdList(clipIds, 1)));
    ASSERT_NE(tracks().segmentById(segmentOfA), nullptr);
    NotificationManager::NotificationMap delivery;
    delivery.emplace(NotificationManager::ClipDeleted, std::make_unique<NotificationManager::ValueList>(1, a));
    engine->notificationManager()->unsubscribe(panel.get());
    panel->notify(delivery);
    // b's item already holds b's new index.
    ASSERT_EQ(panel->trackItems()[0]->segments().size(), 2u);
    EXPECT_EQ(segmentItem(0, 1)->thumbnailIndex(), 0);
    EXPECT_EQ(segmentItem(0, 0)->thumbnailIndex(), -1);
    shot();
    flush(); // the engine removes a's segment ...
    ASSERT_EQ(tracks().segmentById(segmentOfA), nullptr);
    engine->notificationManager()->subscribe(panel.get());
    flush(); // ... and the panel hears of that
    ASSERT_EQ(panel->trackItems()[0]->segments().size(), 1u);
    EXPECT_EQ(panel->thumbnailManager().indexOf(b), 0);
    EXPECT_EQ(segmentItem(0, 0)->thumbnailIndex(), 0);
    image = shot();
    const QRgb painted = image.pixel(200, 24);
    EXPECT_TRUE(qAlpha(painted) == 255 && qRed(painted) > 2 * qGreen(painted)) << rgb(painted);
}

TEST_F(TimelinePixels, ThePlayheadAndTheScrubHandleFollowASeek)
{
    addClip(5000, ClipColor);
    sTimelinePanelImages images;
    images.icons = icons();
    images.scrubHandle.path = image("ScrubHandle.png", QSize(20, 20), Qt::white);
    images.logoPath = image("TimelineLogo.png", QSize(50, 30), QColor(0, 255, 0));
    process(CommandMessage::createSetTimelineScale(0.0f));
    TimelinePanel timeline(images, nullptr);
    timeline.resize(800, 244);
    timeline.show();
    engine->notificationManager()->subscribe(&timeline);
    addTrack({{0, 0}, {0, 30000}});

    process(CommandMessage::createSeek(10000)); // x 80 + 100
    EXPECT_EQ(timeline.scrollPanel()->playbackOffset(), 180);
    EXPECT_EQ(timeline.scrub()->handlePosition(), 180);
    QImage image = widgettest::render(timeline);
    EXPECT_TRUE(near(image.pixel(180, 21 + 150), TimelineScrollPanel::PlayheadColor, 0));
    EXPECT_FALSE(near(image.pixel(181, 21 + 150), TimelineScrollPanel::PlayheadColor, 0));
    EXPECT_TRUE(near(image.pixel(80, 21 + 150), Qt::black, 0)) << "zero line";
    EXPECT_TRUE(near(image.pixel(180, 10), Qt::white, 0)) << "scrub handle";
    EXPECT_TRUE(near(image.pixel(400, 10), TimelineScrub::FillColor, 0));
    // The end marker at x 80 + 350 and the logo 12 px from the right edge,
    // centred under the scrub bar.
    EXPECT_TRUE(near(image.pixel(435, 21 + 150), QColor(93, 0, 78), 0) ||
                near(image.pixel(435, 21 + 150), QColor(37, 0, 31), 0));
    EXPECT_TRUE(near(image.pixel(738, 21 + 96), QColor(0, 255, 0), 0));
    EXPECT_TRUE(near(image.pixel(787, 21 + 125), QColor(0, 255, 0), 0));
    EXPECT_FALSE(near(image.pixel(788, 21 + 125), QColor(0, 255, 0), 0));
    EXPECT_FALSE(near(image.pixel(737, 21 + 96), QColor(0, 255, 0), 0));
    engine->notificationManager()->unsubscribe(&timeline);
    flush();
}

TEST_F(TimelinePixels, ScrubbingPausesAndSeeksWithinTheTimeline)
{
    addClip(5000, ClipColor);
    sTimelinePanelImages images;
    images.icons = icons();
    process(CommandMessage::createSetTimelineScale(0.0f));
    TimelinePanel timeline(images, nullptr);
    timeline.resize(800, 244);
    timeline.show();
    engine->notificationManager()->subscribe(&timeline);
    addTrack({{0, 0}, {0, 60000}});
    TimelineScrub* scrub = timeline.scrub();
    QSignalSpy offsets(scrub, &TimelineScrub::scrubOffsetChanged);

    process(CommandMessage::createPlay());
    ASSERT_EQ(engine->effectManager()->playState(), 1);
    EXPECT_TRUE(timeline.scrollPanel()->playbackTimer()->isActive());
    widgettest::sendMouse(*scrub, QEvent::MouseButtonPress, {380, 10});
    flush();
    EXPECT_EQ(engine->effectManager()->playState(), 0);
    EXPECT_FALSE(timeline.scrollPanel()->playbackTimer()->isActive());
    EXPECT_EQ(engine->effectManager()->position(), 30000u);
    EXPECT_EQ(scrub->handlePosition(), 380);
    EXPECT_TRUE(timeline.scrollPanel()->isDragging());

    // The pointer where the handle already is: nothing.
    const int before = offsets.count();
    widgettest::sendMouse(*scrub, QEvent::MouseMove, {380, 10});
    EXPECT_EQ(offsets.count(), before);
    // Left of the timeline's start: the start.
    widgettest::sendMouse(*scrub, QEvent::MouseMove, {20, 10});
    flush();
    EXPECT_EQ(engine->effectManager()->position(), 0u);
    widgettest::sendMouse(*scrub, QEvent::MouseButtonRelease, {20, 10});
    EXPECT_FALSE(timeline.scrollPanel()->isDragging());
    EXPECT_EQ(engine->effectManager()->playState(), 0);
    engine->notificationManager()->unsubscribe(&timeline);
    flush();
}

TEST_F(TimelinePixels, ThePlayheadIsFollowedUntilATouchScrollsAndAgainOnceItCrossesTheMiddle)
{
    addClip(5000, ClipColor);
    makePanel(0.0f);                     // 0.01 px per ms, time 0 at x 80
    addTrack({{0, 0}, {0, 100000}});     // content about 1130 px wide
    ASSERT_TRUE(panel->isFollowingPlayhead());

    // Followed: the playhead is kept in the middle (x 400).
    panel->setPlaybackPosition(50000);
    EXPECT_EQ(panel->offset().x(), -180.0f);
    EXPECT_EQ(panel->playbackOffset(), 400);

    // A finger scroll switches following off; the playhead moves on screen.
    widgettest::sendMouse(*panel, QEvent::MouseButtonPress, {600, 150});
    widgettest::sendMouse(*panel, QEvent::MouseMove, {600, 170});
    panel->setPlaybackPosition(60000);
    EXPECT_FALSE(panel->isFollowingPlayhead());
    widgettest::sendMouse(*panel, QEvent::MouseButtonRelease, {600, 170});
    panel->stopScrolling();
    const float x = panel->offset().x();
    EXPECT_EQ(panel->playbackOffset(), qRound(x + 80 + 600));

    // Back left of the middle and forward again without crossing it: still
    // not followed; crossing it: followed again.
    panel->setPlaybackPosition(30000);
    panel->setPlaybackPosition(45000);
    EXPECT_FALSE(panel->isFollowingPlayhead());
    EXPECT_EQ(panel->offset().x(), x);
    panel->setPlaybackPosition(60000);
    EXPECT_TRUE(panel->isFollowingPlayhead());
    EXPECT_EQ(panel->offset().x(), -280.0f);
    EXPECT_EQ(panel->playbackOffset(), 400);
}
