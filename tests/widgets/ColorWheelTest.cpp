/*
 * Checks how the wheel turns a point into a colour and a colour into a marker position, and how
 * the popup combines the wheel with brightness and opacity sliders. The fixtures draw their own
 * images into a temporary folder, so sizes and expected positions are known numbers. Colours set
 * from code must stay silent, while presses, drags and notifying slider changes emit colorChanged;
 * spies count the signals to keep the two apart. Later tests cover missing images and compare the
 * wheel with the program's own picture.
 */
#include "ColorPopup.h"
#include "ColorWheel.h"
#include "PointerEvents.h"
#include "Slider.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QSignalSpy>

#include <memory>

namespace {

using GlimUtils::sARGB;
using GlimUtils::sRGB;

// A grey disc of the wheel's size: picking depends only on its width.
QString writeDisc(const QTemporaryDir& dir, int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so the area around the disc has to be cleared.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(128, 128, 128));
    painter.drawEllipse(0, 0, side, side);
    // Painting has to be finished before the image is saved.
    painter.end();
    const QString path = dir.filePath("wheel.png");
    image.save(path);
    return path;
}

// Needs at least one recorded signal, so assert the count before calling it.
sARGB lastColour(const QSignalSpy& spy)
{
    return spy.back().at(0).value<sARGB>();
}

struct WheelFixture : ::testing::Test
{
    // Declared first and destroyed last, so the image file outlives the wheel.
    QTemporaryDir dir;
    std::unique_ptr<ColorWheel> wheel;

    void SetUp() override
    {
        wheel = std::make_unique<ColorWheel>(writeDisc(dir, 200));
        wheel->resize(wheel->sizeHint()); // 240 x 240, centre (120, 120), radius 100
        // White has brightness 255, so picks come out unscaled until a test sets another colour.
        wheel->setColor(sARGB(255, 255, 255, 255));
    }
};

TEST_F(WheelFixture, PicksHueByDirectionAndSaturationByDistance)
{
    struct Case
    {
        const char* name;
        QPoint at;
        sRGB colour;
    };
    // Angles run counter-clockwise from the right, so up is 90 although y grows downwards.
    // Saturation is the distance divided by the radius of 100, held at 1 beyond the rim: 50 pixels
    // to the right give 0.5, which leaves green and blue at 127.
    const Case cases[] = {
        {"right: red", {220, 120}, sRGB(255, 0, 0)},
        {"up: hue 90", {120, 20}, sRGB(128, 255, 0)},
        {"left: cyan", {20, 120}, sRGB(0, 255, 255)},
        {"down: hue 270", {120, 220}, sRGB(128, 0, 255)},
        {"far outside: still full saturation", {120, 5000}, sRGB(128, 0, 255)},
        {"half way right: half saturation", {170, 120}, sRGB(255, 127, 127)},
        {"the centre: white", {120, 120}, sRGB(255, 255, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sRGB got;
        wheel->colorAt(c.at, got);
        EXPECT_EQ(got, c.colour) << int(got.red) << "," << int(got.green) << "," << int(got.blue);
    }
}

TEST_F(WheelFixture, PickScalesToTheBrightnessAndTheMarkerFollows)
{
    // Brightness is the largest channel, here 200. Picking full red then gives 200, 0, 0, and the
    // alpha of 90 is kept because the wheel does not choose it.
    wheel->setColor(sARGB(90, 200, 200, 200)); // a grey at brightness 200
    ASSERT_EQ(wheel->brightness(), 200);
    QSignalSpy spy(wheel.get(), &ColorWheel::colorChanged);
    pointer::press(wheel.get(), {220, 120});
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(lastColour(spy), sARGB(90, 200, 0, 0));
    EXPECT_EQ(wheel->marker(), QPoint(220, 120));
    pointer::move(wheel.get(), {221, 120}); // same colour beyond the rim: nothing new
    EXPECT_EQ(spy.count(), 1);
    // The centre has no saturation, so the pick is white scaled to brightness 200, the grey from
    // the start.
    pointer::move(wheel.get(), {120, 120});
    EXPECT_EQ(lastColour(spy), sARGB(90, 200, 200, 200));
}

TEST_F(WheelFixture, SettingAColourEmitsNothingAndPlacesTheMarker)
{
    QSignalSpy spy(wheel.get(), &ColorWheel::colorChanged);
    wheel->setColor(sARGB(255, 0, 0, 200)); // pure blue: hue 240
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(wheel->brightness(), 200);
    const QPoint m = wheel->marker();
    // Hue 240 at full saturation lies at 100 * cos 240 = -50 across and 100 * sin 240 = -87 up,
    // which is 87 down on the screen. One pixel is allowed for rounding.
    EXPECT_NEAR(m.x(), 120 - 50, 1);
    EXPECT_NEAR(m.y(), 120 + 87, 1);
}

TEST_F(WheelFixture, BlackKeepsAHueForTheBrightnessToScale)
{
    struct Case
    {
        const char* name;
        bool redFirst;
        sRGB after;
    };
    for (const Case& c : {Case{"after red: red again", true, sRGB(255, 0, 0)},
                          Case{"from scratch: white", false, sRGB(255, 255, 255)}}) {
        SCOPED_TRACE(c.name);
        // Opens the disc that SetUp has already written, and starts without a remembered hue,
        // which the second case depends on.
        ColorWheel w(dir.filePath("wheel.png"));
        w.resize(w.sizeHint());
        if (c.redFirst)
            w.setColor(sARGB(255, 255, 0, 0));
        // Black has no hue of its own. The wheel must keep the earlier one, or raising the
        // brightness could not bring red back.
        w.setColor(sARGB(255, 0, 0, 0));
        EXPECT_EQ(w.brightness(), 0);
        w.setBrightness(255);
        const sARGB got = w.color();
        EXPECT_EQ(sRGB(got.red, got.green, got.blue), c.after);
    }
}

struct PopupFixture : ::testing::Test
{
    QTemporaryDir dir;
    // path1 is the wheel, path2 and path3 the brightness bar and its handle, path4 and path5 the
    // same for opacity, path6 the digits.
    sImagePathSix images;
    std::unique_ptr<ColorPopupContent> content;

    void SetUp() override
    {
        images.path1 = writeDisc(dir, 200);
        images.path2 = widgettest::writeImage(dir, "bbar.png", {60, 80}, QColor(200, 200, 200));
        images.path3 = widgettest::writeImage(dir, "bbase.png", {21, 38}, QColor(90, 90, 90));
        images.path4 = widgettest::writeImage(dir, "abar.png", {60, 80}, QColor(170, 120, 230));
        images.path5 = widgettest::writeImage(dir, "abase.png", {21, 38}, QColor(90, 90, 90));
        images.path6 = widgettest::writeImage(dir, "digits.png", {177, 24}, Qt::white);
        content = std::make_unique<ColorPopupContent>(images);
        content->resize(content->sizeHint());
        content->show(); // lays the children out
    }
};

TEST_F(PopupFixture, SetColorMovesTheSlidersQuietly)
{
    QSignalSpy spy(content.get(), &ColorPopupContent::colorChanged);
    content->setColor(sARGB(255, 200, 100, 50));
    EXPECT_EQ(content->wheel()->brightness(), 200);
    // The brightness slider shows the largest channel, 200 of 255. The opacity slider shows alpha
    // the same way, so 51 of 255 gives 0.2 below.
    EXPECT_FLOAT_EQ(content->brightnessSlider()->value(), 200 / 255.0f);
    EXPECT_FLOAT_EQ(content->opacitySlider()->value(), 1.0f);
    content->setColor(sARGB(51, 10, 20, 30));
    EXPECT_FLOAT_EQ(content->opacitySlider()->value(), 0.2f);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(content->brightnessSlider()->toolTip(), "Brightness");
    EXPECT_EQ(content->opacitySlider()->toolTip(), "Opacity");
}

TEST_F(PopupFixture, SlidersScaleBrightnessAndAlpha)
{
    content->setColor(sARGB(200, 255, 0, 0));
    QSignalSpy spy(content.get(), &ColorPopupContent::colorChanged);
    Slider* brightness = content->brightnessSlider();
    const int travel = brightness->travel();
    pointer::press(brightness, {30, 100});
    // Moving down by the full travel takes the value from 1.0 to 0. Press and release add no
    // signal of their own, so the whole drag counts as one.
    pointer::move(brightness, {30, 100 + travel}); // all the way down
    pointer::release(brightness, {30, 100 + travel});
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(lastColour(spy), sARGB(200, 0, 0, 0));

    // A tap resets a slider to 1.0: the hue comes back at full brightness.
    pointer::press(brightness, {30, 100});
    pointer::release(brightness, {30, 100});
    EXPECT_EQ(lastColour(spy), sARGB(200, 255, 0, 0));

    Slider* opacity = content->opacitySlider();
    pointer::press(opacity, {30, 100});
    // The same tap on the opacity slider lifts alpha from 200 to 255 and leaves the colour alone.
    pointer::release(opacity, {30, 100});
    EXPECT_EQ(lastColour(spy), sARGB(255, 255, 0, 0));
}

TEST_F(PopupFixture, BlackThenBrighterGivesAColour)
{
    content->setColor(sARGB(255, 0, 120, 0));
    content->setColor(sARGB(255, 0, 0, 0));
    EXPECT_EQ(content->brightnessSlider()->value(), 0.0f);
    QSignalSpy spy(content.get(), &ColorPopupContent::colorChanged);
    // The second argument asks for a signal, which setColor does without. The remembered green is
    // scaled by 0.5 * 255 = 127.5, rounded to 128.
    content->brightnessSlider()->setValue(0.5f, true);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(lastColour(spy), sARGB(255, 0, 128, 0));
}

TEST_F(PopupFixture, LaysOutTheWheelAndTheSlidersSideBySide)
{
    // The wheel is its 200 pixel image with 20 around it, and each slider is as wide as its 60
    // pixel bar.
    EXPECT_EQ(content->sizeHint(), QSize(4 + 240 + 60 + 60, 4 + 240));
    const QRect w = content->wheel()->geometry();
    const QRect b = content->brightnessSlider()->geometry();
    const QRect o = content->opacitySlider()->geometry();
    EXPECT_EQ(w.size(), QSize(240, 240));
    // QRect::right() is the last column inside the rectangle, so the next widget starts one
    // further on when the two touch.
    EXPECT_EQ(b.left(), w.right() + 1);
    EXPECT_EQ(o.left(), b.right() + 1);
    EXPECT_EQ(b.height(), 240);
    EXPECT_EQ(o.top(), w.top());
}

TEST_F(PopupFixture, PopupRelaysTheContentsColour)
{
    QWidget owner;
    owner.setGeometry(100, 100, 300, 200);
    owner.show();
    ColorPopup popup(images, PopupWindow::SideBelow, &owner);
    QSignalSpy spy(&popup, &ColorPopup::colorChanged);
    popup.setColor(sARGB(255, 0, 0, 255));
    popup.show();
    EXPECT_EQ(popup.content()->geometry(), popup.contentRect());
    ColorWheel* wheel = popup.content()->wheel();
    // 100 pixels right of the centre is the rim at hue 0. The blue set before has brightness 255,
    // so the pick is full red.
    pointer::press(wheel, QPoint(wheel->width() / 2 + 100, wheel->height() / 2));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(lastColour(spy), sARGB(255, 255, 0, 0));
    popup.hide();
}

TEST_F(WheelFixture, OpacityAndBrightnessPaint)
{
    // Opacity 0 shows only the checkerboard; brightness 0 darkens the disc.
    wheel->setColor(sARGB(0, 255, 255, 255));
    QImage clear = widgettest::render(*wheel);
    // 30 right and 5 down is well inside the disc and clear of the marker, which sits at the
    // centre for white. Either grey will do, as the point may fall on either kind of square.
    const QColor c = clear.pixelColor(120 + 30, 120 + 5);
    EXPECT_TRUE(c == QColor(102, 102, 102) || c == QColor(153, 153, 153));
    wheel->setColor(sARGB(255, 255, 255, 255));
    wheel->setBrightness(0);
    const QColor dark = widgettest::render(*wheel).pixelColor(120 + 30, 120 + 5);
    EXPECT_EQ(dark, QColor(0, 0, 0));
}

TEST(ColorWheelImagesTest, MissingWheelImageBuildsNothingAndDrawsOnlyTheCrossHair)
{
    QTemporaryDir dir;
    ColorWheel wheel(dir.filePath("none.png"));
    // With no image, just the margin of 20 on each side is left.
    EXPECT_EQ(wheel.sizeHint(), QSize(40, 40));
    wheel.resize(wheel.sizeHint());
    sRGB c;
    wheel.colorAt(QPoint(0, 0), c); // no radius: no division by zero
    // Nothing is compared here; drawing without an image has to get through without crashing.
    widgettest::render(wheel);
}

TEST(ColorWheelImagesTest, PopupFromAnEmptyImagesFolderStillReportsColours)
{
    QTemporaryDir dir;
    sImagePathSix images;
    // None of these files exist, so the wheel, sliders and digits all have to manage without a
    // picture.
    images.path1 = dir.filePath("ColorWheel.png");
    images.path2 = dir.filePath("SliderBrightness.png");
    images.path3 = dir.filePath("SliderIntensityHandle.png");
    images.path4 = dir.filePath("SliderAlpha.png");
    images.path5 = dir.filePath("SliderAlphaHandle.png");
    images.path6 = dir.filePath("DigitsSmall.png");
    QWidget owner;
    owner.setGeometry(50, 50, 100, 50);
    owner.show();
    ColorPopup popup(images, PopupWindow::SideBelow, &owner);
    QSignalSpy spy(&popup, &ColorPopup::colorChanged);
    popup.setColor(sARGB(255, 10, 20, 30));
    popup.show();
    widgettest::render(popup);
    // With alpha at 0 the colour must come through unchanged, which shows that opacity does not
    // scale the channels.
    popup.content()->opacitySlider()->setValue(0.0f, true);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(lastColour(spy), sARGB(0, 10, 20, 30));
    popup.hide();
}

} // namespace

namespace {

// The painted wheel of the program's assets: a pick anywhere on the disc must
// give the colour of the image's pixel under the pointer.
TEST(ColorWheelAssetTest, PickMatchesThePaintedPixelUnderThePointer)
{
    const QString path = QStringLiteral(LUMA_ASSETS_DIR "/images/ColorWheel.png");
    const QImage image(path);
    ASSERT_FALSE(image.isNull()) << path.toStdString();
    ColorWheel wheel(path);
    wheel.resize(wheel.sizeHint());
    // Opaque white sets brightness to 255, so picked colours can be compared with the image
    // directly.
    wheel.setColor(sARGB(255, 255, 255, 255));
    // Image pixels are counted from here, since the picture does not start at the widget's corner.
    const QPoint origin = wheel.imageRect().topLeft();
    int compared = 0;
    for (int y = 0; y < image.height(); y += 5) {
        for (int x = 0; x < image.width(); x += 5) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() != 255)
                continue; // the antialiased rim and the outside
            wheel.pickAt(origin + QPoint(x, y));
            const sARGB c = wheel.color();
            // There is no tolerance, so a change to the picking formula needs a picture painted by
            // the same formula. The assert stops at the first pixel that differs.
            ASSERT_EQ(QColor(c.red, c.green, c.blue), pixel.toRgb()) << "at " << x << "," << y;
            ++compared;
        }
    }
    // Skipped pixels pass unnoticed, so a mostly transparent image would otherwise succeed with
    // hardly anything compared.
    EXPECT_GT(compared, 1000);

    // And the marker of a colour set from outside sits on a pixel of that colour's hue.
    wheel.setColor(sARGB(255, 0, 128, 255));
    // The marker is in widget coordinates and has to be shifted before it can index the image.
    const QPoint m = wheel.marker() - origin;
    const QColor under = image.pixelColor(m);
    int hue = 0;
    std::uint8_t saturation = 0;
    GlimUtils::rgbToHueSaturation(sRGB(under.red(), under.green(), under.blue()), hue, saturation);
    // Blue 255 with green 128 is hue 240 - 60 * 128 / 255, about 210. The marker falls on whole
    // pixels, so the hue under it may differ slightly.
    EXPECT_NEAR(hue, 210, 2);
    EXPECT_NEAR(saturation, 255, 3);
}

} // namespace
