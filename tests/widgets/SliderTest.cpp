/*
 * Drives Slider through pointer events, direct value calls and painted pixels. SliderFixture
 * writes three plain-coloured images into a temporary directory and builds sliders from them, so
 * the expected sizes and colours follow from known files. The pointer tests set a starting value,
 * attach a signal spy, send a press, moves and a release, then compare the value and the number of
 * ValueChanged signals. The painting tests render the widget over transparency and sample pixels,
 * and the last one does so with the program's own images.
 */
#include "PointerEvents.h"
#include "Slider.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cmath>
#include <limits>
#include <memory>

namespace {

const QColor DigitColour(255, 0, 255);
const QColor BarColour(0, 200, 0);

struct SliderFixture : ::testing::Test
{
    // Must stay the first member: the three paths below are initialised in order, and each one
    // writes its file into this directory.
    QTemporaryDir dir;
    QString bar = widgettest::writeImage(dir, "bar.png", {60, 80}, BarColour);
    QString base = widgettest::writeImage(dir, "base.png", {22, 40}, QColor(90, 90, 90));
    // White in the file, so pixels of DigitColour in a rendering show that the digits were tinted.
    QString digits = widgettest::writeImage(dir, "digits.png", {178, 24}, Qt::white);

    std::unique_ptr<Slider> make(float initial, int height = 300)
    {
        auto s = std::make_unique<Slider>(SliderSize, initial, bar, base, digits, DigitColour);
        s->resize(s->width(), height);
        return s;
    }
};

TEST_F(SliderFixture, TakesItsWidthFromTheBarAndItsMarginFromTheDigits)
{
    // 1.7 is out of range on purpose: both the default and the current value must come out clamped
    // to 1.
    auto s = make(1.7f);
    EXPECT_EQ(s->width(), 60);
    EXPECT_EQ(s->topMargin(), 24);
    EXPECT_EQ(s->defaultValue(), 1.0f);
    EXPECT_EQ(s->value(), 1.0f);
    EXPECT_EQ(s->sliderId(), SliderSize);
}

TEST_F(SliderFixture, TapResetsToTheDefault)
{
    auto s = make(0.5f);
    // Moves the value off its default of 0.5, so that the first tap has something to reset and the
    // second has not.
    s->setValueQuiet(0.3f);
    QSignalSpy spy(s.get(), &Slider::ValueChanged);
    pointer::press(s.get(), {30, 100});
    pointer::release(s.get(), {30, 100});
    EXPECT_EQ(s->value(), 0.5f);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<EnumSliders>(), SliderSize);
    pointer::press(s.get(), {30, 100});
    pointer::release(s.get(), {30, 100});
    EXPECT_EQ(spy.count(), 1); // already at its default
}

TEST_F(SliderFixture, DragMovesRelativeToThePressOverTheTravel)
{
    struct Case
    {
        const char* name;
        float start;
        int dy;
        float value;
    };
    // Height 300, top margin 24: 234 px of travel.
    const Case cases[] = {
        {"up half the travel", 0.25f, -117, 0.75f},
        {"down a quarter", 0.5f, 58, 0.5f - 58.0f / 234.0f},
        {"past the top clamps", 0.9f, -200, 1.0f},
        {"past the bottom clamps", 0.1f, 100, 0.0f},
    };
    // Up is a negative dy and raises the value: 0.25 + 117 / 234 = 0.75. From 0.9, 200 px up would
    // give about 1.75 and has to stop at 1; from 0.1, 100 px down would give about -0.33 and has
    // to stop at 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = make(0.5f);
        s->setValueQuiet(c.start);
        QSignalSpy spy(s.get(), &Slider::ValueChanged);
        pointer::press(s.get(), {30, 150});
        pointer::move(s.get(), {30, 150 + c.dy});
        // This 30 px detour must cancel out on the way back, which holds only if the value is
        // worked out from the press and not from the previous, possibly clamped, move.
        pointer::move(s.get(), {30, 150 + c.dy + (c.dy < 0 ? -30 : 30)}); // further beyond an end
        pointer::move(s.get(), {30, 150 + c.dy});
        pointer::release(s.get(), {30, 150 + c.dy});
        EXPECT_NEAR(s->value(), c.value, 1e-6f);
        // A drag never resets to the default on release.
        EXPECT_GE(spy.count(), 1);
    }
    auto s = make(0.5f);
    s->setValueQuiet(0.95f);
    QSignalSpy spy(s.get(), &Slider::ValueChanged);
    pointer::press(s.get(), {30, 150});
    pointer::move(s.get(), {30, 50});
    pointer::move(s.get(), {30, 40});
    pointer::move(s.get(), {30, 30});
    EXPECT_EQ(spy.count(), 1); // repeated moves beyond the end emit nothing more
}

TEST_F(SliderFixture, NoTravelAndNaNLeaveTheValueAlone)
{
    auto s = make(0.4f, 60); // 60 - 24 - 42: no travel left
    ASSERT_LE(s->travel(), 0);
    QSignalSpy spy(s.get(), &Slider::ValueChanged);
    pointer::press(s.get(), {30, 30});
    pointer::move(s.get(), {30, 10});
    pointer::move(s.get(), {30, 30}); // back to the press point: 0 / 0 before
    pointer::release(s.get(), {30, 30});
    EXPECT_EQ(s->value(), 0.4f);
    EXPECT_EQ(spy.count(), 0);

    s->setValue(std::numeric_limits<float>::quiet_NaN(), true);
    // NaN has no place in the range and is dropped, whereas infinity below has a nearest end and
    // clamps to 1.
    EXPECT_EQ(s->value(), 0.4f);
    s->setValue(std::numeric_limits<float>::infinity(), true);
    EXPECT_EQ(s->value(), 1.0f);
    s->setOpacity(-0.5f);
    EXPECT_EQ(s->opacity(), 0.0f);
}

// Counts exact matches of red, green and blue. Alpha only has to be above zero, so a translucent
// fill still counts, but a pixel blended with another colour does not.
int countColour(const QImage& image, const QColor& colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 0 && c.red() == colour.red() && c.green() == colour.green()
                && c.blue() == colour.blue())
                ++n;
        }
    return n;
}

TEST_F(SliderFixture, PaintsTheFillUpToItsValueAndTheReadOutAboveIt)
{
    auto s = make(0.5f);
    // r spans y 22..298; the fill's top is 22 + round(237 x (1 - value)).
    QImage half = widgettest::render(*s);
    // At 0.5 the fill starts at 22 + round(118.5) = 141, so y 150 is inside it and y 60 is above.
    EXPECT_EQ(half.pixelColor(30, 150).rgb(), BarColour.rgb());
    EXPECT_EQ(half.pixelColor(30, 60).alpha(), 0);
    EXPECT_GT(countColour(half, DigitColour), 0);

    s->setValueQuiet(0.2f);
    QImage low = widgettest::render(*s);
    // At 0.2 the fill starts at 22 + round(189.6) = 212, which leaves y 150 empty and y 240
    // filled.
    EXPECT_EQ(low.pixelColor(30, 150).alpha(), 0);
    const QColor faint = low.pixelColor(30, 240); // drawn at 0.25 + 0.75 x 0.2 opacity
    EXPECT_GT(faint.alpha(), 0);
    EXPECT_GT(faint.green(), 150);
    EXPECT_EQ(faint.red() + faint.blue(), 0);

    struct Case
    {
        float value;
        bool digits;
    };
    // 0.006 is more than half a per cent from 0 and 0.996 less than half a per cent from 1, so the
    // flags fit a read-out that is hidden where the value rounds to 0 or 100 per cent.
    for (const Case& c : {Case{0.0f, false}, Case{0.006f, true}, Case{0.996f, false}, Case{1.0f, false}}) {
        SCOPED_TRACE(c.value);
        s->setValueQuiet(c.value);
        EXPECT_EQ(countColour(widgettest::render(*s), DigitColour) > 0, c.digits);
    }
}

TEST_F(SliderFixture, MissingImagesPaintWithoutAFrame)
{
    Slider s(SliderRate, 0.5f, dir.filePath("none.png"), dir.filePath("none2.png"),
             dir.filePath("none3.png"), DigitColour);
    EXPECT_EQ(s.topMargin(), Slider::MinimumTopMargin);
    EXPECT_EQ(s.width(), 0);
    s.setFixedWidth(40); // paint a width the missing bar cannot give
    s.resize(40, 200);
    s.setValueQuiet(0.7f);
    widgettest::render(s); // nothing to tile: must come back
    QPixmap tiny(10, 10); // smaller than the frame's nine parts
    tiny.fill(Qt::red);
    QImage target(40, 40, QImage::Format_ARGB32);
    QPainter painter(&target);
    // Two 19 px margins need 38 px, so the middle part of a 10 px pixmap has a size of -28. The
    // check is that the call returns; the target's pixels are not read.
    s.tilePixmap(&painter, &tiny, QRect(0, 0, 40, 40), 19, 19, 10 - 38, 10 - 38);
}

} // namespace

namespace {

TEST(SliderAssetTest, PaintsFromTheProgramsImages)
{
    const QString images = QStringLiteral(LUMA_ASSETS_DIR "/images/");
    Slider s(SliderRate, 0.5f, images + "SliderRate.png", images + "SliderRateHandle.png",
             images + "DigitsSmall.png", QColor(66, 70, 73, 255));
    s.resize(s.width(), 300);
    EXPECT_EQ(s.width(), 80);
    EXPECT_EQ(s.topMargin(), 24);
    const QImage image = widgettest::render(s);
    // Fill from y 141 to 258 between x 19 and 59: the bar's blue inside it, nothing above its cap.
    const QColor inside = image.pixelColor(40, 200);
    EXPECT_GT(inside.alpha(), 0);
    EXPECT_GT(inside.blue(), inside.red());
    EXPECT_EQ(image.pixelColor(40, 60).alpha(), 0);
    // With the value at 0 the fill has no height, so the pixel that was blue above must now be
    // transparent.
    s.setValueQuiet(0.0f);
    EXPECT_EQ(widgettest::render(s).pixelColor(40, 200).alpha(), 0);
}

} // namespace
