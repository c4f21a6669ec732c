/*
 * Draws a gradient box with a centred picture and turns a press pulled out of the box into a drag
 * of an empty clip selection. A press rearms the drag, and the first move far enough outside
 * starts it. Resizing paints the picture into the background, so painting has just one pixmap to
 * draw.
 */
#include "NewClipPanel.h"

#include "CommandMessage.h"
#include "DragLoop.h"
#include "PaintedPixmaps.h"

#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace {

const QColor BackgroundLeft(27, 28, 30);
const QColor BackgroundRight(55, 58, 61);

} // namespace

NewClipPanel::NewClipPanel(const sImagePath& image, QWidget* parent)
    : GlimWidget(parent), m_icon(new QPixmap(image.path))
{
    setToolTip(tr("Create:\n\nDrag me to the Stage to create a new Clip\nDrag me to the Timeline to create a "
                  "new Track"));
    // A picture that fails to load is stored as null, which resizeEvent tests before drawing it.
    if (m_icon->isNull()) {
        delete m_icon;
        m_icon = nullptr;
    }
}

NewClipPanel::~NewClipPanel()
{
    delete m_icon;
    delete m_background;
}

void NewClipPanel::setOpacity(float opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

void NewClipPanel::mousePressEvent(QMouseEvent* event)
{
    m_dragStarted = false;
    GlimWidget::mousePressEvent(event);
}

void NewClipPanel::mouseMoveEvent(QMouseEvent* event)
{
    // Moves arrive only while a button is held: the panel does not track the mouse.
    const QPoint p = event->pos();
    // The limits are exclusive: with a margin of 20 and a width of 60, x = -20 or 80 still counts
    // as inside, while -21 or 81 starts the drag.
    if (!m_dragStarted && (p.x() < -DragOutDistance || p.x() > width() + DragOutDistance || p.y() < -DragOutDistance ||
        p.y() > height() + DragOutDistance)) {
        // Set before runDrag, so a move handled while the drag still runs cannot start another.
        m_dragStarted = true;
        runDrag(commandToMimeData(CommandMessage::createClipSelection(CommandMessage::sIdList())), m_icon);
    }
    event->accept();
}

void NewClipPanel::runDrag(QMimeData* data, const QPixmap* pixmap)
{
    if (data)
        DragLoop::run(this, data, pixmap);
}

void NewClipPanel::paintEvent(QPaintEvent*)
{
    if (!m_background)
        return;
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.drawPixmap(0, 0, *m_background);
}

void NewClipPanel::resizeEvent(QResizeEvent* event)
{
    GlimWidget::resizeEvent(event);
    delete m_background;
    m_background = createHorizontalGradientPixmap(BackgroundLeft, BackgroundRight, size());
    if (m_background && m_icon) {
        QPainter painter(m_background);
        // An icon larger than the panel gets a negative offset and is cropped evenly on both
        // sides.
        painter.drawPixmap((m_background->width() - m_icon->width()) / 2,
                           (m_background->height() - m_icon->height()) / 2, *m_icon);
    }
}
