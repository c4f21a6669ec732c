/*
 * Shows a picture of one clip with two draggable markers that set how much to trim from its start
 * and end. The trims are held as pixel distances inward from the ends of m_area, so both 0 means
 * untrimmed. Pointer and resize handling turn them into absolute x positions, adjust those and
 * store them back as distances. A resize sets m_area before rendering, because the picture is
 * rendered to that size. The scale from rendering later converts the pixel trims for trimRange.
 */
#include "ClipEdit.h"

#include "GlimUtils.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

const QColor ClipEdit::IdleMarkerColor(90, 90, 90);
const QColor ClipEdit::TrimShade(0, 0, 0, 192);

namespace {
constexpr int HintWidth = 500;
constexpr int HintHeight = 52;
}

ClipEdit::ClipEdit(QWidget* parent) : GlimWidget(parent)
{
}

QSize ClipEdit::sizeHint() const
{
    return QSize(HintWidth, HintHeight);
}

int ClipEdit::clipId() const
{
    return m_clipId;
}

void ClipEdit::setClip(int clipId)
{
    m_clipId = clipId;
    renderClip();
    resetMarkers();
}

void ClipEdit::resetMarkers()
{
    if (m_trimStart == 0 && m_trimEnd == 0)
        return;
    m_trimStart = 0;
    m_trimEnd = 0;
    if (m_image.pixmap())
        update();
}

void ClipEdit::renderClip()
{
    float scale = 0.0f;
    // The sign test comes first, so a negative id never reaches the unsigned cast. Without a
    // picture the scale stays 0, which trimRange takes as nothing to convert.
    if (m_clipId < 0 || !m_image.renderToSize(std::uint32_t(m_clipId), m_area.size(), scale)) {
        m_image.release();
        scale = 0.0f;
    }
    m_scale = scale;
    update();
}

void ClipEdit::trimRange(unsigned& trimStart, unsigned& trimEnd) const
{
    if (m_scale == 0.0f) {
        trimStart = 0;
        trimEnd = 0;
        return;
    }
    // Dividing by the scale undoes the rendering: 30 pixels at scale 0.5 give 60.
    trimStart = unsigned(qRound(m_trimStart / m_scale));
    trimEnd = unsigned(qRound(m_trimEnd / m_scale));
}

void ClipEdit::toAbsolute(int& start, int& end) const
{
    start = m_area.left() + m_trimStart;
    end = m_area.right() - m_trimEnd;
}

void ClipEdit::toRelative(int start, int end)
{
    m_trimStart = start - m_area.left();
    m_trimEnd = m_area.right() - end;
}

// The dragged marker wins and pushes the other along, keeping start below end: with end at 60,
// dragging start to 80 moves end to 81. Each clamp leaves one pixel of room for the pushed marker.
void ClipEdit::moveMarker(const QPointF& pointer, int start, int end)
{
    if (m_draggingStart) {
        start = GlimUtils::clamp(m_area.left(), m_area.right() - 1, int(pointer.x() + FingerOffset + 0.5));
        if (start >= end)
            end = start + 1;
    } else {
        end = GlimUtils::clamp(m_area.left() + 1, m_area.right(), int(pointer.x() - FingerOffset + 0.5));
        if (start >= end)
            start = end - 1;
    }
    toRelative(start, end);
    update();
}

void ClipEdit::trackPointer(const QPointF& pointer)
{
    int start = 0;
    int end = 0;
    toAbsolute(start, end);
    moveMarker(pointer, start, end);
}

void ClipEdit::mousePressEvent(QMouseEvent* event)
{
    // The marker picked here stays the dragged one until the next press, even while it pushes the
    // other.
    int start = 0;
    int end = 0;
    toAbsolute(start, end);
    const int x = event->pos().x();
    if (x <= start)
        m_draggingStart = true;
    else if (x >= end)
        m_draggingStart = false;
    else
        m_draggingStart = x - start < end - x; // a tie takes the end marker
    moveMarker(event->localPos(), start, end);
    event->accept();
}

void ClipEdit::mouseMoveEvent(QMouseEvent* event)
{
    trackPointer(event->localPos());
    event->accept();
}

void ClipEdit::resizeEvent(QResizeEvent* event)
{
    GlimWidget::resizeEvent(event);
    // The markers keep their distances from the area's ends.
    m_area = rect().adjusted(SideMargin, 0, -SideMargin, 0);
    int start = 0;
    int end = 0;
    toAbsolute(start, end);
    start = GlimUtils::clamp(m_area.left(), m_area.right() - 1, start);
    if (start >= end)
        end = start + 1;
    toRelative(start, end);
    renderClip();
}

void ClipEdit::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (const QPixmap* picture = m_image.pixmap())
        painter.drawPixmap(m_area.topLeft(), *picture);
    int start = 0;
    int end = 0;
    toAbsolute(start, end);
    const auto marker = [&](int x, bool trimmed) {
        painter.setPen(QPen(QBrush(trimmed ? QColor(Qt::white) : IdleMarkerColor), MarkerLineWidth, Qt::DotLine,
                            Qt::SquareCap, Qt::BevelJoin));
        painter.drawLine(x, 0, x, height() - 1);
    };
    if (m_trimStart < 1) {
        marker(start, false);
    } else {
        painter.fillRect(QRect(m_area.left(), m_area.top(), m_trimStart, m_area.height()), TrimShade);
        marker(start, true);
    }
    if (m_trimEnd < 1) {
        marker(end, false);
    } else {
        // QRect::right() is the last column inside, hence the extra 1: with right 480 and trim 20,
        // end is 460 and columns 460 to 480 are shaded.
        painter.fillRect(QRect(end, m_area.top(), m_trimEnd + 1, m_area.height()), TrimShade);
        marker(end, true);
    }
}
