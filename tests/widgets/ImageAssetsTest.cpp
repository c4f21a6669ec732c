// The images the program loads, as the build paints them beside the program.
#include "GlimUtils.h"
#include "ImageGenerator.h"
#include "WidgetImagePainters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QRegularExpression>
#include <QSize>
#include <QTemporaryDir>
#include <QTextStream>

#include <vector>

namespace {

const QDir Images(QStringLiteral(LUMA_ASSETS_DIR "/images"));

// Every file name the panels are handed, in the order the main window fills
// the records.
const char* const NamedFiles[] = {
    "Icon.png", "IconNumberButton.png", "ProgressBar.png", "IconPlay.png", "IconPause.png", "IconRewind.png",
    "IconPlus.png", "TrashBin.png", "TrashLid.png", "IconSettings.png", "IconCut.png", "IconRepeatOff.png",
    "IconRepeatOn.png", "IconInterface.png", "IconFX.png", "IconLampDimmer.png", "IconVideoOutput.png",
    "IconInput.png", "IconNewFile.png", "IconOpenFile.png", "IconSaveFile.png", "IconZoom.png", "Ramp.png",
    "RampBackground.png", "IconAspectRatio.png", "IconAspectRatioDivider.png", "IconApplyButton.png",
    "IconApplyButtonDown.png", "IconBlur.png", "IconContrast.png", "IconBrightness.png", "IconScaleX.png",
    "IconScaleY.png", "IconTranslateX.png", "IconTranslateY.png", "IconRotate.png", "IconSwitchOn.png",
    "IconSwitchOff.png", "IconOSC.png", "IconSACN.png", "IconAddressDivider.png", "IconLayers.png",
    "IconTrack.png", "IconRepeatTrack.png", "IconTimelineRepeat.png", "IconRepeatAll.png", "IconAddTrack.png",
    "IconSegment.png", "IconResize.png", "ScrubHandle.png", "TimelineLogo.png", "IconClip.png", "IconRecord.png",
    "IconRecordGlow.png", "IconCancel.png", "SliderIntensity.png", "SliderIntensityHandle.png", "SliderRate.png",
    "SliderRateHandle.png", "SliderSize.png", "SliderSizeHandle.png", "SliderFriction.png",
    "SliderFrictionHandle.png", "DigitsSmall.png", "ColorWheel.png", "SliderBrightness.png", "SliderAlpha.png",
    "SliderAlphaHandle.png", "Digits.png", "IconWindowed.png", "IconFullscreen.png", "IconMouseInfo.png",
    "IconMouseInfoEx.png", "IconArrowCursor.png", "IconHandCursor.png", "IconGridResize.png", "IconX.png",
    "IconClose.png", "IconPriority.png", "IconLampRGB.png", "IconLampCMY.png", "IconLampCYM.png",
    "IconLampDimmer16.png", "IconLampRGB16.png", "IconLampCMY16.png", "IconLampCYM16.png", "IconLamp7Color.png",
    "IconAddress_TL_ZZ_H.png", "IconAddress_TL_ZZ_V.png", "IconAddress_TL_SN_H.png", "IconAddress_TL_SN_V.png",
    "IconAddress_TR_ZZ_H.png", "IconAddress_TR_ZZ_V.png", "IconAddress_TR_SN_H.png", "IconAddress_TR_SN_V.png",
    "IconAddress_BR_ZZ_H.png", "IconAddress_BR_ZZ_V.png", "IconAddress_BR_SN_H.png", "IconAddress_BR_SN_V.png",
    "IconAddress_BL_ZZ_H.png", "IconAddress_BL_ZZ_V.png", "IconAddress_BL_SN_H.png", "IconAddress_BL_SN_V.png",
    "IconAddressDivider.png", "IconDivider.png", "IconInputActivityOn.png", "IconInputActivityOff.png",
    "MinimizeOn.png", "MinimizeOff.png", "MaximizeOn.png", "MaximizeOff.png", "QuitOn.png", "QuitOff.png",
    "ResizeOff.png", "ResizeOn.png", "ConfirmClose.png", "ConfirmOpen.png", "ConfirmNew.png",
    "ConfirmQuestionMark.png", "IconYes.png", "IconNo.png", "Dirt.png", "Logo.png", "LogoGlow.png",
};

// Image sizes the manifest asks for, by file name under images/.
QMap<QString, QSize> manifestSizes()
{
    QMap<QString, QSize> sizes;
    QFile file(QStringLiteral(LUMA_IMAGE_MANIFEST));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return sizes;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList f = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (f.size() >= 4 && f[0].startsWith(QLatin1String("images/")))
            sizes.insert(f[0].mid(7), QSize(f[2].toInt(), f[3].toInt()));
    }
    return sizes;
}

QImage load(const char* name)
{
    return QImage(Images.filePath(QString::fromLatin1(name))).convertToFormat(QImage::Format_ARGB32);
}

// Alpha of the most opaque pixel of a column range over all rows.
int maxAlpha(const QImage& image, int x0, int x1, int y0 = 0, int y1 = -1)
{
    if (y1 < 0)
        y1 = image.height();
    int most = 0;
    for (int x = x0; x < x1; ++x)
        for (int y = y0; y < y1; ++y)
            most = std::max(most, qAlpha(image.pixel(x, y)));
    return most;
}

} // namespace

TEST(ImageAssets, EveryNamedFileExistsLoadsAndHasItsManifestSize)
{
    const QMap<QString, QSize> sizes = manifestSizes();
    ASSERT_FALSE(sizes.isEmpty());
    for (const char* name : NamedFiles) {
        SCOPED_TRACE(name);
        const QImage image = load(name);
        ASSERT_FALSE(image.isNull());
        ASSERT_TRUE(sizes.contains(QString::fromLatin1(name)));
        EXPECT_EQ(image.size(), sizes.value(QString::fromLatin1(name)));
        EXPECT_GT(maxAlpha(image, 0, image.width()), 0) << "blank";
    }
    // Nothing painted that no panel asks for.
    std::vector<std::string> named(std::begin(NamedFiles), std::end(NamedFiles));
    for (const QString& file : sizes.keys())
        EXPECT_NE(std::find(named.begin(), named.end(), file.toStdString()), named.end()) << file.toStdString();
}

TEST(ImageAssets, PairsAndFamiliesShareSizes)
{
    const std::vector<std::vector<const char*>> groups = {
        {"IconPlay.png", "IconPause.png"},
        {"IconRepeatOff.png", "IconRepeatOn.png"},
        {"IconApplyButton.png", "IconApplyButtonDown.png"},
        {"Ramp.png", "RampBackground.png"},
        {"IconSwitchOn.png", "IconSwitchOff.png"},
        {"IconRecord.png", "IconRecordGlow.png"},
        {"IconWindowed.png", "IconFullscreen.png"},
        {"IconMouseInfo.png", "IconMouseInfoEx.png"},
        {"IconInputActivityOn.png", "IconInputActivityOff.png"},
        {"MinimizeOn.png", "MinimizeOff.png", "MaximizeOn.png", "MaximizeOff.png", "QuitOn.png", "QuitOff.png"},
        {"ResizeOff.png", "ResizeOn.png"},
        {"ConfirmClose.png", "ConfirmOpen.png", "ConfirmNew.png", "ConfirmQuestionMark.png"},
        {"IconYes.png", "IconNo.png"},
        {"Logo.png", "LogoGlow.png"},
        {"IconInterface.png", "IconFX.png", "IconLampDimmer.png", "IconVideoOutput.png", "IconInput.png",
         "IconNewFile.png", "IconOpenFile.png", "IconSaveFile.png"},
        {"IconLampDimmer.png", "IconLampRGB.png", "IconLampCMY.png", "IconLampCYM.png", "IconLampDimmer16.png",
         "IconLampRGB16.png", "IconLampCMY16.png", "IconLampCYM16.png", "IconLamp7Color.png"},
        {"IconAddress_TL_ZZ_H.png", "IconAddress_TL_ZZ_V.png", "IconAddress_TL_SN_H.png", "IconAddress_TL_SN_V.png",
         "IconAddress_TR_ZZ_H.png", "IconAddress_TR_ZZ_V.png", "IconAddress_TR_SN_H.png", "IconAddress_TR_SN_V.png",
         "IconAddress_BR_ZZ_H.png", "IconAddress_BR_ZZ_V.png", "IconAddress_BR_SN_H.png", "IconAddress_BR_SN_V.png",
         "IconAddress_BL_ZZ_H.png", "IconAddress_BL_ZZ_V.png", "IconAddress_BL_SN_H.png", "IconAddress_BL_SN_V.png"},
        {"SliderIntensity.png", "SliderRate.png", "SliderSize.png", "SliderFriction.png", "SliderBrightness.png",
         "SliderAlpha.png"},
        {"SliderIntensityHandle.png", "SliderRateHandle.png", "SliderSizeHandle.png", "SliderFrictionHandle.png",
         "SliderAlphaHandle.png"},
        {"IconBlur.png", "IconContrast.png", "IconBrightness.png", "IconScaleX.png", "IconScaleY.png",
         "IconTranslateX.png", "IconTranslateY.png", "IconRotate.png"},
    };
    for (const auto& group : groups) {
        const QSize first = load(group.front()).size();
        for (const char* name : group)
            EXPECT_EQ(load(name).size(), first) << name << " vs " << group.front();
    }
    // The trash lid spans the bin's width; the slider plate fills the
    // slider's frame (slider width - 19 - 20).
    EXPECT_EQ(load("TrashLid.png").width(), load("TrashBin.png").width());
    EXPECT_EQ(load("SliderIntensityHandle.png").width(), load("SliderIntensity.png").width() - 39);
    // The lamp-mode family is drawn in lamp-mode order; all nine differ.
    const char* lamps[] = {"IconLampDimmer.png",  "IconLampRGB.png",   "IconLampCMY.png",
                           "IconLampCYM.png",     "IconLampDimmer16.png", "IconLampRGB16.png",
                           "IconLampCMY16.png",   "IconLampCYM16.png", "IconLamp7Color.png"};
    for (int i = 0; i < 9; ++i)
        for (int j = i + 1; j < 9; ++j)
            EXPECT_NE(load(lamps[i]), load(lamps[j])) << lamps[i] << " = " << lamps[j];
}

TEST(ImageAssets, SmallDigitStripHasItsFixedCells)
{
    using W = WidgetImagePainters;
    const QImage strip = load("DigitsSmall.png");
    ASSERT_GE(strip.width(), W::SmallGlyphX[9] + W::SmallGlyphWidth[9]);
    ASSERT_GE(strip.height(), W::SmallGlyphHeight);
    for (int d = 0; d < W::DigitCount; ++d) {
        SCOPED_TRACE(d);
        const int x0 = W::SmallGlyphX[d];
        const int x1 = x0 + W::SmallGlyphWidth[d];
        // Ink in the cell, air on its edge columns so that cutting the cell
        // never takes a neighbour's ink.
        EXPECT_GE(maxAlpha(strip, x0 + 1, x1 - 1), 250);
        EXPECT_LE(maxAlpha(strip, x0, x0 + 1), 100);
        EXPECT_LE(maxAlpha(strip, x1 - 1, x1), 100);
        if (d > 0) {
            EXPECT_EQ(x0, W::SmallGlyphX[d - 1] + W::SmallGlyphWidth[d - 1]);
        }
    }
    // The cells as the read-out cuts them.
    const int expectedX[10] = {0, 19, 28, 47, 65, 85, 103, 122, 140, 159};
    const int expectedW[10] = {19, 9, 19, 18, 20, 18, 19, 18, 19, 18};
    for (int d = 0; d < 10; ++d) {
        EXPECT_EQ(W::SmallGlyphX[d], expectedX[d]);
        EXPECT_EQ(W::SmallGlyphWidth[d], expectedW[d]);
    }
}

TEST(ImageAssets, LargeDigitAtlasFitsTheGlColumns)
{
    using W = WidgetImagePainters;
    const QImage atlas = load("Digits.png");
    ASSERT_EQ(atlas.width(), 256);
    // In pixels of a 256 wide atlas the column edges are 0, 28, 41, 65,
    // 90/91, 118, 143, 169, 192/193, 218, 244.
    const int x0[10] = {0, 28, 41, 65, 91, 118, 143, 169, 193, 218};
    const int x1[10] = {28, 41, 65, 90, 118, 143, 169, 192, 218, 244};
    for (int d = 0; d < 10; ++d) {
        SCOPED_TRACE(d);
        EXPECT_DOUBLE_EQ(W::LargeGlyphX0[d] * 256, x0[d]);
        EXPECT_DOUBLE_EQ(W::LargeGlyphX1[d] * 256, x1[d]);
        EXPECT_GE(maxAlpha(atlas, x0[d] + 1, x1[d] - 1), 250);
        EXPECT_LE(maxAlpha(atlas, x0[d], x0[d] + 1), 100);
        EXPECT_LE(maxAlpha(atlas, x1[d] - 1, x1[d]), 100);
    }
    // Nothing between 3 and 4, between 7 and 8, or after 9.
    EXPECT_EQ(maxAlpha(atlas, 90, 91), 0);
    EXPECT_EQ(maxAlpha(atlas, 192, 193), 0);
    EXPECT_EQ(maxAlpha(atlas, 244, 256), 0);
}

TEST(ImageAssets, ColourWheelRunsHueCounterClockwiseFromRed)
{
    GlimUtils::createHueTable();
    const QImage wheel = load("ColorWheel.png");
    ASSERT_EQ(wheel.width(), wheel.height());
    const int half = wheel.width() / 2;
    struct
    {
        QPoint offset;
        int hue;
        int saturation;
    } const probes[] = {
        {{0, 0}, 0, 0},                 // centre: white
        {{half - 2, 0}, 0, 253},        // right: red
        {{0, -(half - 2)}, 90, 253},    // up: 90 degrees
        {{-(half - 2), 0}, 180, 253},   // left: cyan
        {{0, half - 2}, 270, 253},      // down: 270 degrees
        {{half / 2, 0}, 0, 128},        // half way out: half saturation
    };
    for (const auto& p : probes) {
        SCOPED_TRACE(p.hue);
        const QColor c = wheel.pixelColor(half + p.offset.x(), half + p.offset.y());
        EXPECT_EQ(c.alpha(), 255);
        GlimUtils::sRGB expected;
        GlimUtils::hueSaturationToRgb(p.hue, std::uint8_t(p.saturation), expected);
        EXPECT_NEAR(c.red(), expected.red, 6);
        EXPECT_NEAR(c.green(), expected.green, 6);
        EXPECT_NEAR(c.blue(), expected.blue, 6);
    }
    EXPECT_EQ(wheel.pixelColor(0, 0).alpha(), 0); // outside the disc
    GlimUtils::destroyHueTable();
}

TEST(ImageAssets, SliderFramesTileAlongTheirRepeatedParts)
{
    using W = WidgetImagePainters;
    for (const char* name : {"SliderIntensity.png", "SliderAlpha.png"}) {
        SCOPED_TRACE(name);
        const QImage bar = load(name);
        const int w = bar.width();
        const int h = bar.height();
        // The centre part (19, 19, w - 38, h - 38) is repeated in both
        // directions by the slider: every row of it must be the same.
        for (int y = W::SliderSide; y < h - W::SliderSide; ++y)
            for (int x = W::SliderSide; x < w - W::SliderSide; ++x)
                ASSERT_EQ(bar.pixel(x, y), bar.pixel(x, W::SliderSide)) << x << "," << y;
        // The sides (rows 23 .. h - 24) are repeated downwards.
        for (int y = 23; y < h - 23; ++y)
            for (int x : {0, 5, 18, w - 19, w - 1})
                ASSERT_EQ(bar.pixel(x, y), bar.pixel(x, 23)) << x << "," << y;
        // The fill is opaque; the outer glow fades out.
        EXPECT_EQ(qAlpha(bar.pixel(w / 2, h / 2)), 255);
        EXPECT_LT(qAlpha(bar.pixel(0, h / 2)), 40);
    }
}

TEST(ImageAssets, TheWidgetKindsRefuseArgumentsThatBreakTheirLayout)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const char* bad[] = {
        "a.png color-wheel 201 201",              // odd side: no pixel at the centre
        "a.png color-wheel 200 100",              // not square
        "a.png digits-small 170 24",              // narrower than the last cell
        "a.png digits-small 177 20",              // lower than the cells
        "a.png slider-bar 30 80 #ffffff",         // no room between the side columns
        "a.png slider-bar 80 80 white",           // bad colour
        "a.png icon 48 48 nosuchglyph #ffffff",   // unknown glyph
        "a.png icon 48 48 play #ffffff velvet",   // unknown plate
        "a.png lamp-mode 64 64 rgb 8",            // only 16-bit variants
        "a.png address-mode 48 48 XX ZZ H",       // unknown corner
        "a.png address-mode 48 48 TL ZZ",         // missing direction
        "a.png bar 100 10 wave #000000 #ffffff",  // unknown bar style
        "a.png trash 40 40 can",                  // neither bin nor lid
        "a.png logo 256 128 shiny",               // neither plain nor glow
    };
    for (const char* line : bad) {
        ImageGenerator generator;
        EXPECT_FALSE(generator.generateLine(QString::fromLatin1(line), out.path())) << line;
        EXPECT_EQ(generator.written(), 0) << line;
    }
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files).isEmpty());
}

// Every drawing fills its image: the bounding box of its drawn (not wholly
// transparent) pixels covers at least a share of each side. A drawing made
// for a frame that is not square fills most of it; a glyph in a square
// image keeps its margin. The exceptions are marks that are thin by design.
TEST(ImageAssets, EveryDrawingCoversItsFrame)
{
    const double FramedShare = 0.65;
    const double SquareShare = 0.4;
    const struct
    {
        const char* file;
        double width;
        double height;
        const char* why;
    } exceptions[] = {
        {"images/IconScaleX.png", 0.6, 0.15, "a horizontal double arrow"},
        {"images/IconScaleY.png", 0.15, 0.6, "a vertical double arrow"},
        {"images/IconTranslateX.png", 0.6, 0.3, "a box pushed sideways"},
        {"images/IconTranslateY.png", 0.3, 0.6, "a box pushed upwards"},
        {"images/IconSACN.png", 0.6, 0.2, "a word"},
        {"images/IconOSC.png", 0.6, 0.3, "a word"},
        {"images/IconTrack.png", 0.6, 0.2, "a flat bar"},
        {"images/IconDivider.png", 0.25, 0.9, "a thin separator"},
        {"images/IconAddressDivider.png", 0.25, 0.9, "a thin separator"},
        {"images/IconAspectRatioDivider.png", 0.25, 0.9, "a thin separator"},
        {"images/Logo.png", 0.8, 0.25, "a word across a wide frame"},
        {"images/LogoGlow.png", 0.8, 0.35, "a word across a wide frame, with its glow"},
    };

    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    ImageGenerator generator;
    ASSERT_TRUE(generator.generate(QStringLiteral(LUMA_IMAGE_MANIFEST), out.path()))
        << generator.error().toStdString();
    QFile manifest(QStringLiteral(LUMA_IMAGE_MANIFEST));
    ASSERT_TRUE(manifest.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&manifest);
    int checked = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QString file = line.section(QRegularExpression(QStringLiteral("\\s+")), 0, 0);
        const QImage image = QImage(QDir(out.path()).filePath(file)).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(image.isNull()) << file.toStdString();
        QRect drawn;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 0)
                    drawn |= QRect(x, y, 1, 1);
        double widthShare = image.width() == image.height() ? SquareShare : FramedShare;
        double heightShare = widthShare;
        for (const auto& e : exceptions) {
            if (file == QLatin1String(e.file)) {
                widthShare = e.width;
                heightShare = e.height;
            }
        }
        EXPECT_GE(double(drawn.width()) / image.width(), widthShare)
            << file.toStdString() << " draws " << drawn.width() << " of " << image.width() << " columns";
        EXPECT_GE(double(drawn.height()) / image.height(), heightShare)
            << file.toStdString() << " draws " << drawn.height() << " of " << image.height() << " rows";
        ++checked;
    }
    EXPECT_GT(checked, 100);
}

// A control an operator touches takes its size from its image, so the image
// is at least 40 px on its shorter side. The exceptions are pictures that
// are not touched on their own.
TEST(ImageAssets, TouchedControlsAreAtLeastAFingerWide)
{
    const int FingerSide = 40;
    const QStringList untouched{
        QStringLiteral("IconInputActivityOn.png"),  QStringLiteral("IconInputActivityOff.png"), // a lamp
        QStringLiteral("IconDivider.png"),          QStringLiteral("IconAddressDivider.png"),   // separators
        QStringLiteral("IconAspectRatioDivider.png"),
        // The timeline's own pieces, laid out by its rows and segments: the
        // grip at a segment's end and the playhead, touched with the strip.
        QStringLiteral("IconResize.png"),           QStringLiteral("ScrubHandle.png"),
    };
    const QMap<QString, QSize> sizes = manifestSizes();
    int checked = 0;
    for (auto it = sizes.constBegin(); it != sizes.constEnd(); ++it) {
        const bool control = it.key().startsWith(QLatin1String("Icon")) || it.key().startsWith(QLatin1String("Minimize")) ||
                             it.key().startsWith(QLatin1String("Maximize")) || it.key().startsWith(QLatin1String("Quit")) ||
                             it.key().startsWith(QLatin1String("Resize"));
        if (!control || untouched.contains(it.key()))
            continue;
        EXPECT_GE(std::min(it.value().width(), it.value().height()), FingerSide)
            << it.key().toStdString() << " is " << it.value().width() << " x " << it.value().height();
        ++checked;
    }
    EXPECT_GT(checked, 50);
}
