/*
 * Drives popup windows through anchors, sizes and show or hide, then reads back position, arrow,
 * content rectangle, mask and background. Anchors are in global coordinates, while arrow tips and
 * content rectangles are relative to the popup, so its position is added before they are compared.
 * A hidden popup is placed by calling updatePosition() directly, whereas a visible one follows its
 * anchor by itself. The content is inset by 9 px, plus 18 px on the side with the arrow, and many
 * expected numbers come from that.
 */
#include "PopupWindow.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

using namespace widgettest;

namespace {

const QSize PopupSize(100, 80);

QRect screenBounds()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// A parent window somewhere away from the screen origin.
struct Owner
{
    // An Owner has to be declared before the popup it parents: locals are destroyed in reverse
    // order, and a QWidget deletes the children it still has, which would hit the popup on the
    // stack.
    QWidget window;
    Owner()
    {
        window.setGeometry(200, 150, 300, 200);
        window.show();
    }
};

struct PlacementCase
{
    const char* name;
    unsigned char sides;
    QRect anchor; // relative to the screen's available top-left
    // Names the popup's edge that carries the arrow, so a popup to the right of its anchor has
    // ArrowLeft.
    int arrowSide;
    QPoint topLeft; // relative to the screen's available top-left
    QRect content;
};

} // namespace

TEST(PopupWindow, PlacesOnTheAllowedSideWithTheMostRoom)
{
    const QRect b = screenBounds();
    ASSERT_GE(b.width(), 400);
    ASSERT_GE(b.height(), 300);
    const int w = PopupSize.width();
    const int h = PopupSize.height();
    const int midY = (b.height() - 20) / 2; // equal room above and below a 20 px anchor
    // In the first case the popup starts at the anchor's right edge, 100 + 50 = 150, and is
    // centred on it vertically: 200 + (20 - 80) / 2 = 170. To the left of or above the anchor, 1
    // more is subtracted. Clamping works only along the edge facing the anchor: in the case above
    // without room, x goes from b.width() - 60 to b.width() - 101, while y stays at -81, off the
    // screen.
    const PlacementCase cases[] = {
        {"left or right, more room on the right", PopupWindow::SideLeft | PopupWindow::SideRight,
         QRect(100, 200, 50, 20), PopupWindow::ArrowLeft, QPoint(150, 200 + (20 - h) / 2),
         QRect(27, 9, w - 36, h - 18)},
        {"left or right, more room on the left", PopupWindow::SideLeft | PopupWindow::SideRight,
         QRect(b.width() - 100, 200, 50, 20), PopupWindow::ArrowRight,
         QPoint(b.width() - 100 - w - 1, 200 + (20 - h) / 2), QRect(9, 9, w - 36, h - 18)},
        {"tie between above and below keeps above",
         PopupWindow::SideAbove | PopupWindow::SideLeft | PopupWindow::SideBelow, QRect(10, midY, 40, 20),
         PopupWindow::ArrowBottom, QPoint(0, midY - h - 1), QRect(9, 9, w - 18, h - 36)},
        {"below", PopupWindow::SideBelow, QRect(200, 100, 40, 20), PopupWindow::ArrowTop,
         QPoint(200 + (40 - w) / 2, 120), QRect(9, 27, w - 18, h - 36)},
        {"above without room is still above, clamped to the right edge", PopupWindow::SideAbove,
         QRect(b.width() - 20, 0, 20, 20), PopupWindow::ArrowBottom, QPoint(b.width() - 1 - w, -h - 1),
         QRect(9, 9, w - 18, h - 36)},
        {"right, clamped to the top", PopupWindow::SideRight, QRect(50, 0, 20, 10), PopupWindow::ArrowLeft,
         QPoint(70, 0), QRect(27, 9, w - 36, h - 18)},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        Owner owner;
        PopupWindow popup(c.sides, &owner.window);
        popup.resize(PopupSize);
        int changes = 0;
        QObject::connect(&popup, &PopupWindow::contentRectChanged, [&] { ++changes; });
        popup.setAnchorRect(c.anchor.translated(b.topLeft()));
        popup.updatePosition();
        EXPECT_EQ(popup.arrow().side, c.arrowSide);
        EXPECT_EQ(popup.pos(), c.topLeft + b.topLeft());
        EXPECT_EQ(popup.contentRect(), c.content);
        // An anchor set on a hidden popup is only stored, so the single signal comes from
        // updatePosition().
        EXPECT_EQ(changes, 1);
        // The arrow points at the anchor's centre.
        const QPoint tip = popup.pos() + popup.arrow().tip;
        const QRect a = c.anchor.translated(b.topLeft());
        // QRect::center() would not do here: for left 100 and width 50 it gives 124, one less than
        // 100 + 50 / 2 = 125.
        const QPoint centre(a.left() + a.width() / 2, a.top() + a.height() / 2);
        if (c.arrowSide == PopupWindow::ArrowLeft || c.arrowSide == PopupWindow::ArrowRight)
            EXPECT_EQ(tip.y(), centre.y());
        else
            EXPECT_EQ(tip.x(), centre.x());
    }
}

TEST(PopupWindow, FallsBackToTheParentsRealGlobalRectangle)
{
    Owner owner;
    const QRect parentRect(owner.window.mapToGlobal(QPoint(0, 0)), owner.window.size());
    // At the origin, local and global coordinates would agree and the checks below could not tell
    // them apart.
    ASSERT_NE(parentRect.topLeft(), QPoint(0, 0));

    // No sides: centred on the parent, no arrow, content inset by 9 all round.
    PopupWindow centred(PopupWindow::SideNone, &owner.window);
    centred.resize(PopupSize);
    centred.updatePosition();
    EXPECT_EQ(centred.pos(), QPoint(parentRect.x() + (parentRect.width() - PopupSize.width()) / 2,
                                    parentRect.y() + (parentRect.height() - PopupSize.height()) / 2));
    EXPECT_EQ(centred.arrow().side, PopupWindow::ArrowNone);
    EXPECT_EQ(centred.contentRect(), QRect(9, 9, PopupSize.width() - 18, PopupSize.height() - 18));

    // With sides but no anchor, the parent itself is the anchor.
    PopupWindow below(PopupWindow::SideBelow, &owner.window);
    below.resize(PopupSize);
    below.updatePosition();
    EXPECT_EQ(below.pos().y(), parentRect.bottom() + 1);
    EXPECT_EQ(below.pos().x(), parentRect.x() + (parentRect.width() - PopupSize.width()) / 2);
}

TEST(PopupWindow, CentresOnAnAnchorOrTheScreenWithoutSides)
{
    PopupWindow onAnchor(PopupWindow::SideNone, nullptr);
    onAnchor.resize(PopupSize);
    onAnchor.setAnchorRect(QRect(100, 100, 200, 100));
    onAnchor.updatePosition();
    // x is 100 + (200 - 100) / 2 = 150 and y is 100 + (100 - 80) / 2 = 110.
    EXPECT_EQ(onAnchor.pos(), QPoint(150, 110));

    PopupWindow onScreen(PopupWindow::SideBelow, nullptr); // sides need a parent
    onScreen.resize(PopupSize);
    onScreen.updatePosition();
    const QRect b = screenBounds();
    EXPECT_EQ(onScreen.pos(), QPoint(b.x() + (b.width() - PopupSize.width()) / 2,
                                     b.y() + (b.height() - PopupSize.height()) / 2));
    EXPECT_EQ(onScreen.arrow().side, PopupWindow::ArrowNone);
}

TEST(PopupWindow, ClampToRange)
{
    PopupWindow popup(PopupWindow::SideNone, nullptr);
    // The highest position allowed is maximum - size, here 99 - 10 = 89, so 90 and 95 both come
    // back as 89. A size of 200 would make that limit -101, below the minimum.
    struct
    {
        int position, size, minimum, maximum, expected;
    } const cases[] = {
        {-5, 10, 0, 99, 0},  {0, 10, 0, 99, 0},   {89, 10, 0, 99, 89},
        {90, 10, 0, 99, 89}, {95, 10, 0, 99, 89}, {-5, 200, 0, 99, 0}, // too big: the minimum wins
    };
    for (const auto& c : cases)
        EXPECT_EQ(popup.clampToRange(c.position, c.size, c.minimum, c.maximum), c.expected)
            << c.position << "," << c.size;
}

TEST(PopupWindow, AnchorChangesMoveOnlyAVisiblePopup)
{
    Owner owner;
    PopupWindow popup(PopupWindow::SideBelow, &owner.window);
    popup.resize(PopupSize);
    popup.setAnchorRect(QRect(300, 100, 20, 20));
    const QPoint hiddenPos = popup.pos();
    EXPECT_EQ(popup.anchorRect(), QRect(300, 100, 20, 20));

    popup.show();
    EXPECT_EQ(popup.pos().y(), 120);
    // Connected after show(), so the first placement is not counted.
    int changes = 0;
    QObject::connect(&popup, &PopupWindow::contentRectChanged, [&] { ++changes; });
    popup.setAnchorRect(QRect(300, 100, 20, 20)); // unchanged
    EXPECT_EQ(popup.pos().y(), 120);
    popup.setAnchorRect(QRect(300, 200, 20, 20));
    EXPECT_EQ(popup.pos().y(), 220);
    EXPECT_EQ(changes, 0); // same side, same content rectangle
    (void)hiddenPos;

    int finished = 0;
    QObject::connect(&popup, &PopupWindow::finished, [&] { ++finished; });
    popup.hide();
    EXPECT_EQ(finished, 1);
    // While hidden the new anchor is stored but the popup stays at 220; show() then applies it and
    // gives 300 + 20 = 320.
    popup.setAnchorRect(QRect(300, 300, 20, 20));
    EXPECT_EQ(popup.pos().y(), 220);
    popup.show();
    EXPECT_EQ(popup.pos().y(), 320);
    popup.close();
    EXPECT_EQ(finished, 2);
}

TEST(PopupWindow, MaskAndBackgroundFollowTheFrame)
{
    Owner owner;
    PopupWindow popup(PopupWindow::SideBelow, &owner.window);
    popup.resize(PopupSize);
    popup.setAnchorRect(QRect(300, 100, 20, 20));
    popup.show();
    ASSERT_EQ(popup.arrow().side, PopupWindow::ArrowTop);
    const QRect content = popup.contentRect(); // (9, 27, 82, 44)
    const QRegion mask = popup.mask();
    EXPECT_TRUE(mask.contains(content.center()));
    EXPECT_TRUE(mask.contains(QPoint(popup.arrow().tip.x(), 2))); // near the tip
    // The arrow takes rows 0 to 17 and the frame starts at row 27 - 9 = 18, so this point is the
    // frame's top left corner.
    EXPECT_FALSE(mask.contains(QPoint(0, 18)));                      // outside the rounded corner
    EXPECT_FALSE(mask.contains(QPoint(5, 5)));                       // beside the arrow

    ASSERT_NE(popup.background(), nullptr);
    const QImage bg = popup.background()->toImage();
    // Gradient inside, 4 px outline along the frame edge.
    const QColor inside = bg.pixelColor(content.center());
    // The content's centre lies about halfway down the gradient, so the mean of its two end
    // colours is expected.
    EXPECT_NEAR(inside.red(), (44 + 22) / 2, 6);
    EXPECT_NEAR(inside.blue(), (102 + 51) / 2, 8);
    // content.bottom() is 70 and the frame ends 9 px lower at 79, so row 77 lies within the
    // outline's rows 76 to 79.
    EXPECT_EQ(bg.pixelColor(50, content.bottom() + 9 - 2), QColor(64, 93, 122));
}

TEST(PopupWindow, ArrowBaseStaysWithinTheContentSpan)
{
    Owner owner;
    PopupWindow popup(PopupWindow::SideBelow, &owner.window);
    popup.resize(PopupSize);
    const QRect b = screenBounds();
    // Anchor at the screen's left edge: the popup is clamped to x 0 and the
    // tip sits 12 px in, left of the content's left edge + 18.
    popup.setAnchorRect(QRect(b.left(), b.top() + 100, 24, 20));
    popup.show();
    ASSERT_EQ(popup.pos().x(), b.left());
    ASSERT_EQ(popup.arrow().tip, QPoint(12, 0));
    const QRegion mask = popup.mask();
    // Base from x 9 (clamped) to 30 at y 18: the triangle leans to the tip.
    EXPECT_TRUE(mask.contains(QPoint(12, 3)));
    EXPECT_TRUE(mask.contains(QPoint(25, 16)));
    // At row 15 the clamped base puts the left side of the arrow near x 9.5. With an unclamped
    // base from 12 - 18 = -6 that side would be at -3 and this point would lie inside the mask.
    EXPECT_FALSE(mask.contains(QPoint(2, 15)));
}

TEST(PopupWindow, SetContentRectEmitsOnlyOnChange)
{
    PopupWindow popup(PopupWindow::SideNone, nullptr);
    int changes = 0;
    QObject::connect(&popup, &PopupWindow::contentRectChanged, [&] { ++changes; });
    popup.setContentRect(QRect(9, 9, 10, 10));
    popup.setContentRect(QRect(9, 9, 10, 10));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(popup.minimumSizeHint(), QSize(36, 36));
}

TEST(PopupWindow, NoBackgroundForAnEmptyPopup)
{
    PopupWindow popup(PopupWindow::SideNone, nullptr);
    popup.resize(0, 0);
    popup.updatePosition();
    // At 0 x 0 there is nothing to paint, so rebuilding has to leave the background null rather
    // than an empty pixmap.
    popup.rebuildFrame();
    EXPECT_EQ(popup.background(), nullptr);
}
