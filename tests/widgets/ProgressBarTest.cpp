/*
 * Tests a bar that reveals part of an image and a pie that fills a sector, mostly by grabbing the
 * widget and sampling pixels, and feeds pointer input to the bar. The bar image is 200 px wide, so
 * a value times 200 is a column, which links expected values to positions. Values set by code stay
 * silent, while those set by the pointer are signalled when they change.
 */
#include "PieProgressBar.h"
#include "PointerEvents.h"
#include "ProgressBar.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

struct ProgressFixture : ::testing::Test
{
    QTemporaryDir dir;
    // Uses dir, so dir has to be declared first: members are initialised in the order of their
    // declaration.
    QString barPath = widgettest::writeImage(dir, "bar.png", {200, 10}, QColor(200, 0, 0));
};

TEST_F(ProgressFixture, SizesItselfFromItsImageAndMissingImagesAreHarmless)
{
    ProgressBar bar(barPath, true);
    EXPECT_EQ(bar.size(), QSize(200, 10));
    ProgressBar empty(dir.filePath("none.png"), dir.filePath("none2.png"), true);
    EXPECT_EQ(empty.size(), QSize(0, 0));
    empty.setPercent(0.5f);
    // At its own size of 0 x 0 the bar would leave no pixels to check.
    empty.resize(50, 10);
    // Painting a bar without its images draws nothing: painted alone over
    // transparency, every pixel stays transparent.
    const QImage painted = widgettest::render(empty);
    ASSERT_EQ(painted.size(), QSize(50, 10));
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); ++x)
            ASSERT_EQ(qAlpha(painted.pixel(x, y)), 0) << x << "," << y;
}

TEST_F(ProgressFixture, PointerSetsTheValueSnappedOnlyWithinReach)
{
    struct Case
    {
        const char* name;
        int x;
        float percent;
        int emitted;
    };
    // The snap step of 0.25 is 50 px on this bar. From 158 the step at 150 is 8 px away and takes
    // the value, 150 / 200 = 0.75; 139 is 11 px away from it and keeps 139 / 200 = 0.695.
    const Case cases[] = {
        {"snaps to 150 from 158", 158, 0.75f, 1},
        {"11 px away stays at 139", 139, 0.695f, 1},
        {"beyond the right end", 260, 1.0f, 1},
        {"beyond the left end", -40, 0.0f, 0}, // already 0: nothing changes
        {"a snap step hit exactly", 100, 0.5f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressBar bar(barPath, false);
        bar.setSnapStep(0.25f);
        ASSERT_EQ(bar.snapStep(), 50);
        QSignalSpy spy(&bar, &ProgressBar::percentChanged);
        pointer::press(&bar, {c.x, 5});
        pointer::move(&bar, {c.x, 7}); // same value again: no second signal
        pointer::release(&bar, {c.x, 7});
        EXPECT_FLOAT_EQ(bar.percent(), c.percent);
        EXPECT_EQ(spy.count(), c.emitted);
    }
}

TEST_F(ProgressFixture, SetPercentClampsAndNeverSignals)
{
    ProgressBar bar(barPath, false);
    QSignalSpy spy(&bar, &ProgressBar::percentChanged);
    bar.setPercent(1.7f);
    EXPECT_EQ(bar.percent(), 1.0f);
    bar.setPercent(-2.0f);
    EXPECT_EQ(bar.percent(), 0.0f);
    EXPECT_EQ(spy.count(), 0);
    bar.setOpacity(3.0f);
    EXPECT_EQ(bar.opacity(), 1.0f);
}

TEST_F(ProgressFixture, PaintsTheShownPartWithAndWithoutFade)
{
    ProgressBar plain(barPath, false);
    plain.setAttribute(Qt::WA_TranslucentBackground);
    // 0.3 of 200 px is 60, so column 59 is the last one shown.
    plain.setPercent(0.3f);
    const QImage p = plain.grab().toImage();
    EXPECT_EQ(p.pixelColor(59, 5), QColor(200, 0, 0));
    EXPECT_NE(p.pixelColor(60, 5), QColor(200, 0, 0));
    // A fraction that rounds to no pixel shows nothing, not the whole bar.
    plain.setPercent(0.002f);
    // 0.002 * 200 is 0.4 px, which rounds to 0.
    const QImage tiny = plain.grab().toImage();
    EXPECT_NE(tiny.pixelColor(0, 5), QColor(200, 0, 0));
    EXPECT_NE(tiny.pixelColor(199, 5), QColor(200, 0, 0));

    ProgressBar faded(barPath, true);
    faded.setAttribute(Qt::WA_TranslucentBackground);
    faded.setPercent(0.5f);
    const QImage f = faded.grab().toImage();
    EXPECT_EQ(f.pixelColor(90, 5), QColor(200, 0, 0));    // opaque up to half
    EXPECT_EQ(f.pixelColor(110, 5), f.pixelColor(199, 5)); // nothing past 52.5 %
    EXPECT_NE(f.pixelColor(110, 5).red(), 200);
    // The fade runs from column 100 to 105, so column 102 must lie between full red and the
    // background.
    const QColor edge = f.pixelColor(102, 5);
    EXPECT_GT(edge.red(), f.pixelColor(110, 5).red());
    EXPECT_LT(edge.red(), 200);

    faded.setPercent(1.0f);
    // At 1.0 there is no fading tail: the last column is solid.
    EXPECT_EQ(faded.grab().toImage().pixelColor(199, 5), QColor(200, 0, 0));
}

TEST(PieProgressBarTest, QuarterFillsFromTwelveToThree)
{
    PieProgressBar pie;
    pie.resize(45, 45);
    pie.setAttribute(Qt::WA_TranslucentBackground);
    pie.setPen(QPen(Qt::white, 1));
    pie.setBrush(QBrush(Qt::blue));
    pie.setValue(0.25f);
    const QImage image = pie.grab().toImage();
    // r spans (2, 2) to (41, 41): centre (21.5, 21.5).
    EXPECT_EQ(image.pixelColor(28, 14), QColor(Qt::blue)); // upper right
    // The probes lie about 7 px from the centre on both axes, well inside the radius of 19.5. An
    // empty upper left rules out an anticlockwise sweep, and an empty lower right rules out a
    // start at three o'clock.
    EXPECT_NE(image.pixelColor(14, 14), QColor(Qt::blue)); // upper left
    EXPECT_NE(image.pixelColor(28, 28), QColor(Qt::blue)); // lower right
}

} // namespace
