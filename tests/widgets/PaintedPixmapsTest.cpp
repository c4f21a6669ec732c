/*
 * Checks the painted pixmap builders and the digit strip by sampling single pixels of what they
 * draw. Expected values follow from the sizes and colours given in the tests, so a wrong
 * direction, offset or fill shows as a wrong colour at a known place. The builders hand over raw
 * pointers that the tests own, which is why results go into a unique_ptr or to the deleting
 * helper. The digits come from a strip written to a temporary directory, loaded with a tint and
 * drawn on a transparent canvas.
 */
#include "DigitsQT.h"
#include "PaintedPixmaps.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>
#include <memory>

using namespace widgettest;

namespace {
// The image functions leave their painter active on the image: it must end
// before the image goes.
bool endAndDelete(QPainter& painter, QImage* image)
{
    // Noted before the delete, because the pointer must not be used afterwards. A null image has
    // to come with an inactive painter, a real one with an active painter.
    const bool made = image != nullptr;
    EXPECT_EQ(painter.isActive(), made);
    if (painter.isActive())
        painter.end();
    delete image;
    return made;
}
} // namespace

TEST(PaintedPixmaps, EmptySizesGiveNull)
{
    const QColor a(10, 20, 30), b(40, 50, 60);
    const std::function<bool(const QSize&)> makers[] = {
        [&](const QSize& s) {
            QPainter p;
            return endAndDelete(p, createFilledImage(QBrush(a), s, p));
        },
        [&](const QSize& s) {
            QPainter p;
            return endAndDelete(p, createVerticalGradientImage(a, b, s, p));
        },
        [&](const QSize& s) { return std::unique_ptr<QPixmap>(createFilledPixmap(QBrush(a), s)) != nullptr; },
        [&](const QSize& s) { return std::unique_ptr<QPixmap>(createFilledPixmapViaImage(QBrush(a), s)) != nullptr; },
        [&](const QSize& s) { return std::unique_ptr<QPixmap>(createVerticalGradientPixmap(a, b, s)) != nullptr; },
        [&](const QSize& s) { return std::unique_ptr<QPixmap>(createHorizontalGradientPixmap(a, b, s)) != nullptr; },
        [&](const QSize& s) { return std::unique_ptr<QPixmap>(createFramePixmap(s, 10, 10, a, b)) != nullptr; },
        [&](const QSize& s) { return std::unique_ptr<QPixmap>(createGreyFramePixmap(s)) != nullptr; },
        [&](const QSize& s) { return std::unique_ptr<QPixmap>(createRoundedPanelPixmap(s, 4, 2, a, b)) != nullptr; },
        [&](const QSize& s) { return std::unique_ptr<QPixmap>(createPopupPanelPixmap(s)) != nullptr; },
    };
    int index = 0;
    for (const auto& make : makers) {
        SCOPED_TRACE(index++);
        EXPECT_FALSE(make(QSize(0, 10)));
        EXPECT_FALSE(make(QSize(10, 0)));
        EXPECT_FALSE(make(QSize(-1, -1)));
        // The valid size guards against a builder that returns null for everything.
        EXPECT_TRUE(make(QSize(20, 20)));
    }
}

TEST(PaintedPixmaps, GradientsRunTheirWayAndKeepTransparency)
{
    const QColor top(0, 0, 0, 255), bottom(200, 100, 50, 255);
    // With 101 rows the middle of row 50 lies at 50.5 / 101 = 0.5 of the gradient, so red is 200 *
    // 0.5 = 100. The end rows are sampled half a pixel inside the gradient: row 0 gives about 1
    // and row 100 about 199, hence the tolerances.
    std::unique_ptr<QPixmap> vertical(createVerticalGradientPixmap(top, bottom, QSize(10, 101)));
    ASSERT_TRUE(vertical);
    const QImage v = vertical->toImage();
    EXPECT_LE(v.pixelColor(5, 0).red(), 2);
    EXPECT_NEAR(v.pixelColor(5, 50).red(), 100, 3);
    EXPECT_NEAR(v.pixelColor(5, 100).red(), 198, 3);
    EXPECT_EQ(v.pixelColor(0, 50), v.pixelColor(9, 50));

    std::unique_ptr<QPixmap> horizontal(createHorizontalGradientPixmap(top, bottom, QSize(101, 10)));
    ASSERT_TRUE(horizontal);
    const QImage h = horizontal->toImage();
    EXPECT_NEAR(h.pixelColor(50, 5).green(), 50, 3);
    EXPECT_EQ(h.pixelColor(50, 0), h.pixelColor(50, 9));

    // A translucent colour goes through the image route and stays translucent.
    std::unique_ptr<QPixmap> translucent(
        createVerticalGradientPixmap(QColor(255, 0, 0, 0), QColor(255, 0, 0, 255), QSize(10, 101)));
    ASSERT_TRUE(translucent);
    ASSERT_TRUE(translucent->hasAlphaChannel());
    const QImage t = translucent->toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_LE(t.pixelColor(5, 0).alpha(), 3);
    EXPECT_NEAR(t.pixelColor(5, 50).alpha(), 128, 4);

    // Two opaque colours: the plain pixmap gives the image route's picture.
    std::unique_ptr<QPixmap> viaImage(createFilledPixmapViaImage(
        QBrush([&] {
            // The gradient ends at the height, 101, and not at the last row, 100, so that the rows
            // fall on the same fractions as in the plain pixmap.
            QLinearGradient g(0, 0, 0, 101);
            g.setColorAt(0, top);
            g.setColorAt(1, bottom);
            return g;
        }()),
        QSize(10, 101)));
    ASSERT_TRUE(viaImage);
    // QColor equality includes the alpha, so both pictures are brought to one opaque format first.
    const QImage vi = viaImage->toImage().convertToFormat(QImage::Format_RGB32);
    const QImage vp = v.convertToFormat(QImage::Format_RGB32);
    for (int y : {0, 25, 50, 75, 100})
        EXPECT_EQ(vi.pixelColor(5, y), vp.pixelColor(5, y)) << y;
}

TEST(PaintedPixmaps, CheckerboardCellsAlternateByColumn)
{
    const QColor base(102, 102, 102), cell(153, 153, 153);
    std::unique_ptr<QPixmap> frame(createGreyFramePixmap(QSize(25, 25)));
    ASSERT_TRUE(frame);
    const QImage f = frame->toImage();
    struct
    {
        // The colour follows from x / 10 + y / 10 in whole numbers: an even sum gives the cell
        // colour, an odd one the base. For (24, 10) that is 2 + 1 = 3, so base; for (24, 24) it is
        // 4, so cell.
        int x, y;
        QColor colour;
    } const probes[] = {
        {0, 0, cell},   {9, 9, cell},   {0, 10, base},  {0, 20, cell},  // column 0 starts at the top
        {10, 0, base},  {10, 10, cell}, {19, 19, cell}, {10, 20, base}, // column 1 starts at y 10
        {20, 0, cell},  {24, 9, cell},  {24, 10, base}, {24, 24, cell}, // column 2, clipped at 25
    };
    for (const auto& p : probes)
        EXPECT_EQ(f.pixelColor(p.x, p.y), p.colour) << p.x << "," << p.y;
    // A cell measure of zero yields no pixmap even though the pixmap size is valid.
    EXPECT_EQ(std::unique_ptr<QPixmap>(createFramePixmap(QSize(25, 25), 0, 10, base, cell)), nullptr);
}

TEST(PaintedPixmaps, PopupPanelIsRoundedWithOutlineAndFill)
{
    std::unique_ptr<QPixmap> panel(createPopupPanelPixmap(QSize(200, 100)));
    ASSERT_TRUE(panel);
    const QImage p = panel->toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(p.pixelColor(0, 0).alpha(), 0);    // outside the rounded corner (radius 10)
    EXPECT_EQ(p.pixelColor(100, 50), QColor(74, 0, 62));
    EXPECT_EQ(p.pixelColor(100, 1), QColor(55, 58, 61)); // the 2 px outline on top
}

namespace {
// A strip whose digit cells carry their digit in the alpha, so a drawn
// pixel tells which cell it came from.
int alphaOf(int digit)
{
    // Digit 0 gives 20 and digit 9 gives 200, so a digit is never mistaken for an empty pixel with
    // alpha 0.
    return 20 + digit * 20;
}

QString writeStrip(const QTemporaryDir& dir)
{
    QImage strip(180, DigitsQT::GlyphHeight, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    for (int d = 0; d < DigitsQT::DigitCount; ++d)
        for (int x = DigitsQT::GlyphX[d]; x < DigitsQT::GlyphX[d] + DigitsQT::GlyphWidth[d]; ++x)
            for (int y = 0; y < DigitsQT::GlyphHeight; ++y)
                strip.setPixelColor(x, y, QColor(255, 255, 255, alphaOf(d)));
    const QString path = dir.filePath("digits.png");
    strip.save(path);
    return path;
}
} // namespace

TEST(DigitsQT, DrawsTintedDigitsCentredRightToLeft)
{
    QTemporaryDir dir;
    DigitsQT digits;
    EXPECT_EQ(digits.height(), 0);
    digits.load(writeStrip(dir), QColor(0, 200, 0));
    // The height is 0 until a strip has loaded, so this also shows that the file was written and
    // read.
    ASSERT_EQ(digits.height(), 24);

    struct
    {
        unsigned number;
        // For 42 in QRect(10, 3, 80, 30), right() is 89 and the digits are 20 + 19 = 39 wide. The
        // margin is (80 - 39) / 2 = 20, so the 2 starts at 89 - 20 - 19 = 50 and the 4 at 50 - 20
        // = 30.
        QRect rect;
        // Each drawn digit with its left edge.
        std::vector<std::pair<int, int>> glyphs;
    } const cases[] = {
        // 105 in 60 px: 9 + 19 + 18 = 46 wide, the last digit ends at right - 7.
        {105, QRect(0, 0, 60, 30), {{1, 6}, {0, 15}, {5, 34}}},
        {0, QRect(0, 0, 60, 30), {{0, 20}}},
        {42, QRect(10, 3, 80, 30), {{4, 10 + 79 - (80 - 39) / 2 - 19 - 20}, {2, 10 + 79 - (80 - 39) / 2 - 19}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        QImage canvas(120, 40, QImage::Format_ARGB32);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        digits.draw(&painter, c.number, c.rect);
        painter.end();
        const int y = c.rect.top() + (c.rect.height() - 24) / 2;
        for (const auto& g : c.glyphs) {
            const int width = DigitsQT::GlyphWidth[g.first];
            // The top left and bottom right pixels of the glyph are sampled, so a shift or a wrong
            // width reads another alpha.
            EXPECT_EQ(canvas.pixelColor(g.second, y).alpha(), alphaOf(g.first)) << "digit " << g.first;
            EXPECT_EQ(canvas.pixelColor(g.second + width - 1, y + 23).alpha(), alphaOf(g.first));
            // At alpha 20 one premultiplied step stands for 255 / 20 = 12.75 in the colour, so
            // rounding by half a step can shift green by about 6, which the tolerance of 8 covers.
            EXPECT_NEAR(canvas.pixelColor(g.second, y).green(), 200, 8); // tinted (premultiplied rounding)
            EXPECT_EQ(canvas.pixelColor(g.second, y).red(), 0);
        }
        // The glyphs are listed from left to right, so front() holds the left edge of the whole
        // number.
        EXPECT_EQ(canvas.pixelColor(c.glyphs.front().second - 1, y).alpha(), 0);
        EXPECT_EQ(canvas.pixelColor(c.glyphs.front().second, y - 1).alpha(), 0);
    }
}

TEST(DigitsQT, MissingStripDrawsNothing)
{
    DigitsQT digits;
    digits.load(QStringLiteral("/nonexistent/digits.png"), Qt::white);
    QImage canvas(60, 30, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    // The largest 32-bit value has ten digits; without a strip the call must still return and
    // leave the sampled row untouched.
    digits.draw(&painter, 4294967295u, canvas.rect());
    painter.end();
    for (int x = 0; x < 60; ++x)
        EXPECT_EQ(canvas.pixelColor(x, 15).alpha(), 0);
}
