/*
 * Places a frameless popup beside an anchor or centred on an area, then cuts its shape, with
 * rounded corners and an arrow, out of the window. Showing it runs updatePosition, which moves the
 * window and sets the arrow and content rectangle, and then rebuildFrame, which turns those two
 * into a mask and a cached background that paintEvent copies. That order matters, as the frame is
 * drawn from the results of the placement. Subclasses follow contentRectChanged to place their
 * content, and hiding emits finished.
 */
#include "PopupWindow.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygon>
#include <QRegion>
#include <QScreen>

#include <algorithm>

namespace {

const QColor BackgroundTop(44, 73, 102, 255);
const QColor BackgroundBottom(22, 36, 51, 255);
const QColor OutlineColour(64, 93, 122, 255);
// Half of the pen lies outside the mask, so a 4 px border shows.
constexpr qreal OutlineWidth = 8.0;

QScreen* screenAt(const QPoint& point)
{
    // A point between or beyond the screens belongs to none, so the primary screen stands in;
    // without any screen the result is still null.
    QScreen* screen = QGuiApplication::screenAt(point);
    return screen ? screen : QGuiApplication::primaryScreen();
}

} // namespace

PopupWindow::PopupWindow(unsigned char allowedSides, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint), m_allowedSides(allowedSides)
{
}

PopupWindow::~PopupWindow()
{
    // The cached pixmap is no QObject, so no parent frees it.
    delete m_background;
}

QRect PopupWindow::contentRect() const
{
    return m_contentRect;
}

void PopupWindow::setAnchorRect(const QRect& rect)
{
    if (rect == m_anchorRect)
        return;
    m_anchorRect = rect;
    // A hidden popup needs no work here, because showEvent places it afresh.
    if (isVisible()) {
        updatePosition();
        rebuildFrame();
    }
}

QRect PopupWindow::parentGlobalRect() const
{
    // The parent's real place on the desktop: its global top-left corner and
    // its own size, wherever it sits.
    const QWidget* parent = parentWidget();
    // Needs a parent; updatePosition tests for one before each call.
    return QRect(parent->mapToGlobal(QPoint(0, 0)), parent->size());
}

void PopupWindow::centreOn(const QRect& area)
{
    m_arrow.side = ArrowNone;
    // An area 100 wide at x 50 puts a 60 wide popup at 70. One larger than the area sticks out
    // equally on both sides, and no screen limit is applied.
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    setContentRect(QRect(FrameMargin, FrameMargin, width() - 2 * FrameMargin, height() - 2 * FrameMargin));
}

void PopupWindow::updatePosition()
{
    QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return;
    const QSize popupSize = size();
    // Going beside the anchor needs both a parent and an allowed side. Otherwise the popup is
    // centred on the anchor, or failing that on the parent, or failing that on the primary screen.
    if (parentWidget() && m_allowedSides != SideNone) {
        const QRect anchor = m_anchorRect.isNull() ? parentGlobalRect() : m_anchorRect;
        placeBeside(screenAt(anchor.center()), anchor, popupSize);
    } else if (!m_anchorRect.isNull()) {
        centreOn(m_anchorRect);
    } else if (parentWidget()) {
        centreOn(parentGlobalRect());
    } else {
        centreOn(primary->availableGeometry());
    }
    // Opens the gate in rebuildFrame. The early return above leaves it as it was when there is no
    // screen to place on.
    m_positioned = true;
}

void PopupWindow::placeBeside(QScreen* screen, const QRect& anchor, const QSize& popupSize)
{
    if (!screen)
        screen = screenAt(anchor.center());
    if (!screen)
        return;
    const QRect bounds = screen->availableGeometry();

    // Pixels free between the anchor and each edge of the usable screen area. QRect's bottom and
    // right are the last pixels inside, so no correction by 1 is needed.
    const int roomAbove = anchor.top() - bounds.top();
    const int roomLeft = anchor.left() - bounds.left();
    const int roomBelow = bounds.bottom() - anchor.bottom();
    const int roomRight = bounds.right() - anchor.right();

    int side = SideNone;
    int best = 0;
    const struct
    {
        int side;
        int room;
    } candidates[] = {{SideAbove, roomAbove}, {SideLeft, roomLeft}, {SideBelow, roomBelow}};
    for (const auto& c : candidates) {
        // The first allowed side is taken even without room; later ones must have strictly more,
        // so a tie goes to the earlier. With 300 above, 500 left, 400 below and 600 right, all
        // allowed, left replaces above, below loses and right wins.
        if ((m_allowedSides & c.side) && (side == SideNone || c.room > best)) {
            side = c.side;
            best = c.room;
        }
    }
    // With nothing allowed among the first three, the right side is taken
    // even when it is not allowed.
    if (side == SideNone || (m_allowedSides & SideRight)) {
        if (side == SideNone || roomRight > best) {
            side = SideRight;
            best = roomRight;
        }
    }

    const int w = popupSize.width();
    const int h = popupSize.height();
    const int cx = anchor.left() + anchor.width() / 2;
    const int cy = anchor.top() + anchor.height() / 2;
    const int inset = FrameMargin;
    const int arrowInset = FrameMargin + ArrowLength;
    int x = 0;
    int y = 0;
    QRect content;
    switch (side) {
    case SideAbove:
        x = centerOnAxis(false, anchor, popupSize, bounds);
        // The popup's last row is anchor.top() - 2, which keeps one row clear between the two.
        y = anchor.top() - h - 1;
        m_arrow.side = ArrowBottom;
        // The tip is in popup coordinates and aims at the anchor's centre even if the popup was
        // shifted. With the centre at 50, a 200 wide popup would start at -50; moved to 0, its tip
        // is at 50, not 100.
        m_arrow.tip = QPoint(cx - x, h);
        // The side with the arrow gives up ArrowLength on top of the margin, and the other three
        // only the margin.
        content = QRect(inset, inset, w - 2 * inset, h - inset - arrowInset);
        break;
    case SideLeft:
        x = anchor.left() - w - 1;
        y = centerOnAxis(true, anchor, popupSize, bounds);
        m_arrow.side = ArrowRight;
        m_arrow.tip = QPoint(w, cy - y);
        content = QRect(inset, inset, w - inset - arrowInset, h - 2 * inset);
        break;
    case SideBelow:
        x = centerOnAxis(false, anchor, popupSize, bounds);
        y = anchor.bottom() + 1;
        m_arrow.side = ArrowTop;
        m_arrow.tip = QPoint(cx - x, 0);
        content = QRect(inset, arrowInset, w - 2 * inset, h - inset - arrowInset);
        break;
    default:
        x = anchor.right() + 1;
        y = centerOnAxis(true, anchor, popupSize, bounds);
        m_arrow.side = ArrowLeft;
        m_arrow.tip = QPoint(0, cy - y);
        content = QRect(arrowInset, inset, w - inset - arrowInset, h - 2 * inset);
        break;
    }
    move(x, y);
    // Comes after the move and the arrow, because the signal it may emit runs directly connected
    // slots at once, and they should find the placement done.
    setContentRect(content);
}

// Centres the popup along the edge it shares with the anchor, then shifts it back on screen:
// vertically for the left and right sides, horizontally for above and below.
int PopupWindow::centerOnAxis(bool vertical, const QRect& anchor, const QSize& popupSize, const QRect& bounds)
{
    if (vertical)
        return clampToRange(anchor.top() + (anchor.height() - popupSize.height()) / 2, popupSize.height(),
                            bounds.top(), bounds.bottom());
    return clampToRange(anchor.left() + (anchor.width() - popupSize.width()) / 2, popupSize.width(),
                        bounds.left(), bounds.right());
}

int PopupWindow::clampToRange(int position, int size, int minimum, int maximum)
{
    if (position < minimum)
        return minimum;
    // With a range of 0..1919 and size 200, position 1800 would run over and becomes 1719.
    if (maximum - position - size < 0)
        return maximum - size;
    return position;
}

void PopupWindow::rebuildFrame()
{
    // A resize can arrive before the first placement, when there is no content rectangle or arrow
    // to draw from.
    if (!m_positioned)
        return;
    QPainterPath outline;
    // Without content the window stays an unmasked rectangle, and the empty outline leaves just
    // the gradient.
    if (m_contentRect.isEmpty()) {
        clearMask();
    } else {
        const QRect& c = m_contentRect;
        const int m = FrameMargin;
        const int d = 2 * CornerRadius;
        const int left = c.left();
        const int top = c.top();
        const int right = c.right();
        const int bottom = c.bottom();

        // The shape is a union: the content, a strip of margin along each edge, a circle at each
        // corner and the arrow. Overlaps do no harm, so the pieces need not meet exactly.
        QRegion mask(c);
        mask += QRect(left, top - m, c.width(), m);
        mask += QRect(right, top, m, c.height());
        mask += QRect(left, bottom, c.width(), m);
        mask += QRect(left - m, top, m, c.height());
        mask += QRegion(left - m, top - m, d, d, QRegion::Ellipse);
        mask += QRegion(right - m, top - m, d, d, QRegion::Ellipse);
        mask += QRegion(right - m, bottom - m, d, d, QRegion::Ellipse);
        mask += QRegion(left - m, bottom - m, d, d, QRegion::Ellipse);

        // The arrow's base stays within the content's span, so near an end
        // the triangle leans towards its tip.
        const QPoint tip = m_arrow.tip;
        // std::clamp needs its lower bound not above its upper one, which the test for an empty
        // content rectangle ensures.
        const int bx0 = std::clamp(tip.x() - ArrowHalfWidth, left, right);
        const int bx1 = std::clamp(tip.x() + ArrowHalfWidth, left, right);
        const int by0 = std::clamp(tip.y() - ArrowHalfWidth, top, bottom);
        const int by1 = std::clamp(tip.y() + ArrowHalfWidth, top, bottom);
        QPolygon triangle;
        // The base sits on the frame's outer edge and the tip reaches beyond it. A centred popup
        // has no arrow, so the triangle stays empty and adds nothing to the mask.
        switch (m_arrow.side) {
        case ArrowTop:
            triangle << QPoint(bx0, top - m) << tip << QPoint(bx1, top - m);
            break;
        case ArrowBottom:
            triangle << QPoint(bx0, bottom + m) << tip << QPoint(bx1, bottom + m);
            break;
        case ArrowLeft:
            triangle << QPoint(left - m, by0) << tip << QPoint(left - m, by1);
            break;
        case ArrowRight:
            triangle << QPoint(right + m, by0) << tip << QPoint(right + m, by1);
            break;
        default:
            break;
        }
        if (!triangle.isEmpty())
            mask += QRegion(triangle);

        // Clockwise from the top-left corner's end.
        outline.moveTo(left, top - m);
        // The outline uses the same three points as the mask's triangle, so the border follows the
        // cut edge. Each arrow is inserted while the path passes its side.
        if (m_arrow.side == ArrowTop) {
            outline.lineTo(bx0, top - m);
            outline.lineTo(tip);
            outline.lineTo(bx1, top - m);
        }
        outline.lineTo(right, top - m);
        // Qt counts angles counter-clockwise from 3 o'clock, so starting at 90 with a sweep of -90
        // runs clockwise from the top to the right. arcTo first draws a line to the arc's start.
        outline.arcTo(QRectF(right - m, top - m, d, d), 90, -90);
        if (m_arrow.side == ArrowRight) {
            outline.lineTo(right + m, by0);
            outline.lineTo(tip);
            outline.lineTo(right + m, by1);
        }
        outline.lineTo(right + m, bottom);
        outline.arcTo(QRectF(right - m, bottom - m, d, d), 0, -90);
        if (m_arrow.side == ArrowBottom) {
            // The bottom edge is walked from right to left, so the base points come in reverse
            // order; the left edge, walked upwards, does the same.
            outline.lineTo(bx1, bottom + m);
            outline.lineTo(tip);
            outline.lineTo(bx0, bottom + m);
        }
        outline.lineTo(left, bottom + m);
        outline.arcTo(QRectF(left - m, bottom - m, d, d), 270, -90);
        if (m_arrow.side == ArrowLeft) {
            outline.lineTo(left - m, by1);
            outline.lineTo(tip);
            outline.lineTo(left - m, by0);
        }
        outline.lineTo(left - m, top);
        outline.arcTo(QRectF(left - m, top - m, d, d), 180, -90);
        outline.closeSubpath();

        setMask(mask);
    }
    renderBackground(outline);
}

void PopupWindow::renderBackground(const QPainterPath& outline)
{
    delete m_background;
    // Cleared before the early returns, so a failure leaves null, which paintEvent skips, and not
    // a dangling pointer.
    m_background = nullptr;
    if (width() == 0 || height() == 0)
        return;
    m_background = new QPixmap(size());
    if (m_background->isNull()) {
        delete m_background;
        m_background = nullptr;
        return;
    }
    QPainter painter;
    if (!painter.begin(m_background)) {
        delete m_background;
        m_background = nullptr;
        return;
    }
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, BackgroundTop);
    gradient.setColorAt(1, BackgroundBottom);
    // The gradient covers the whole rectangle, corners included; the window mask does the shaping.
    painter.fillRect(m_background->rect(), gradient);
    if (!outline.isEmpty()) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(QBrush(OutlineColour), OutlineWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        // Without this only a default brush would be assumed; the path must be stroked alone so
        // that the gradient stays visible inside it.
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(outline);
    }
    painter.end();
    update();
}

void PopupWindow::setContentRect(const QRect& rect)
{
    if (rect == m_contentRect)
        return;
    // Stored before the signal, since receivers read the new rectangle back through contentRect().
    m_contentRect = rect;
    emit contentRectChanged();
}

QSize PopupWindow::minimumSizeHint() const
{
    return QSize(MinimumSize, MinimumSize);
}

void PopupWindow::showEvent(QShowEvent* event)
{
    // Placed again at each showing, as the parent may have moved since the last one.
    updatePosition();
    rebuildFrame();
    QWidget::showEvent(event);
}

void PopupWindow::resizeEvent(QResizeEvent* event)
{
    rebuildFrame();
    QWidget::resizeEvent(event);
}

void PopupWindow::hideEvent(QHideEvent* event)
{
    // Emitted for each hide event, whatever caused it, so a listener such as NumberEntry needs no
    // other closing signal.
    emit finished();
    QWidget::hideEvent(event);
}

void PopupWindow::paintEvent(QPaintEvent*)
{
    if (!m_background)
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, *m_background);
}
