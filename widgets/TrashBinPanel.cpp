/*
 * Decodes a dragged selection into a delete command and animates a lid as feedback. Drag-enter and
 * drop events share one path: handleDrop decodes the message, its type picks a reader and a
 * builder, and dropIds opens the lid or sends the command depending on the event type. The lid's
 * state is a direction plus elapsed time, which timer ticks advance and applyLidAnimation turns
 * into the angle that paintEvent uses. Showing the panel resets that state, and hiding it stops
 * the timer.
 */
#include "TrashBinPanel.h"

#include "CommandMessage.h"
#include "CommandProcessor.h"
#include "Engine.h"
#include "PaintedPixmaps.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include <cmath>

namespace {

const QColor BackgroundLeft(27, 28, 30, 255);
const QColor BackgroundRight(55, 58, 61, 255);
constexpr double HalfPi = 1.5707963267948966;

QPixmap* loadOrNull(const QString& path)
{
    // QPixmap reports a failed load through isNull(), not an exception; turning that into a null
    // pointer lets the painting code test the pointer alone. The caller owns the result.
    QPixmap* pixmap = new QPixmap(path);
    if (pixmap->isNull()) {
        delete pixmap;
        return nullptr;
    }
    return pixmap;
}

} // namespace

TrashBinPanel::TrashBinPanel(const sImagePathPair& images, QWidget* parent)
    : GlimWidget(parent), m_binImage(loadOrNull(images.path1)), m_lidImage(loadOrNull(images.path2)),
      m_lidTimer(new QTimer(this))
{
    setAcceptDrops(true);
    setToolTip(tr("Trash:\n\nDrag an item here to delete it"));
    connect(m_lidTimer, &QTimer::timeout, this, &TrashBinPanel::onLidTimer);
}

TrashBinPanel::~TrashBinPanel()
{
    delete m_binImage;
    delete m_lidImage;
    delete m_background;
}

void TrashBinPanel::setOpacity(float opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

void TrashBinPanel::setStopwatchClock(Stopwatch::Clock clock)
{
    m_lidStopwatch = Stopwatch(std::move(clock));
}

bool TrashBinPanel::isLidTimerRunning() const
{
    return m_lidTimer && m_lidTimer->isActive();
}

void TrashBinPanel::setLidOpen(bool open, bool immediate)
{
    if (immediate) {
        m_lidOpening = open;
        m_lidElapsed = LidAnimationMs;
        applyLidAnimation();
        return;
    }
    if (open != m_lidOpening) {
        // Reverse from where the lid is.
        m_lidOpening = open;
        // Mirrors the time: 100 ms into opening becomes 200 ms into closing, leaving 100 ms to
        // run, and a finished swing starts again at 0. The elapsed time must not exceed
        // LidAnimationMs here, or the unsigned subtraction would wrap; onLidTimer caps it.
        m_lidElapsed = LidAnimationMs - m_lidElapsed;
    }
    if (m_lidTimer && !m_lidTimer->isActive()) {
        // Restarted so that the time spent idle is not counted in the first tick.
        m_lidStopwatch.restart();
        m_lidTimer->start(LidTickMs);
    }
}

void TrashBinPanel::setLidAngle(float degrees)
{
    if (degrees == m_lidAngle)
        return;
    m_lidAngle = degrees;
    update();
}

void TrashBinPanel::applyLidAnimation()
{
    // A quarter sine wave, fast at first and slow at the end. At 150 ms s is about 0.707, which
    // gives about -31.8 degrees when opening and -13.2 when closing; at 300 ms s is 1.
    const double s = std::sin(double(m_lidElapsed) * HalfPi / double(LidAnimationMs));
    setLidAngle(float(m_lidOpening ? LidOpenAngle * s : LidOpenAngle * (1.0 - s)));
}

void TrashBinPanel::onLidTimer()
{
    // Adds measured time rather than LidTickMs, so late ticks do not lengthen the swing.
    m_lidElapsed += m_lidStopwatch.lap();
    if (m_lidElapsed > LidAnimationMs - 1) {
        m_lidElapsed = LidAnimationMs;
        m_lidTimer->stop();
    }
    applyLidAnimation();
}

CommandProcessor* TrashBinPanel::commandProcessor() const
{
    if (m_commandProcessor)
        return m_commandProcessor;
    Engine* engine = Engine::instance();
    return engine ? engine->commandProcessor() : nullptr;
}

void TrashBinPanel::handleDrop(QDropEvent* event)
{
    if (!event || !event->mimeData())
        return;
    // The message belongs to this function and is deleted after the switch, so the drop functions
    // must not keep it.
    CommandMessage* message = commandFromMimeData(event->mimeData());
    if (!message)
        return;
    switch (message->type()) {
    case CommandMessage::ClipSelection:
        dropClips(event, message);
        break;
    case CommandMessage::SegmentSelection:
        dropSegments(event, message);
        break;
    case CommandMessage::TrackSelection:
        dropTracks(event, message);
        break;
    default:
        break; // left unaccepted: the drag shows as refused
    }
    delete message;
}

void TrashBinPanel::dropClips(QDropEvent* event, CommandMessage* message)
{
    dropIds(event, message, &CommandMessage::readClipSelection, &CommandMessage::createDeleteClips);
}

void TrashBinPanel::dropSegments(QDropEvent* event, CommandMessage* message)
{
    dropIds(event, message, &CommandMessage::readSegmentSelection, &CommandMessage::createDeleteSegments);
}

void TrashBinPanel::dropTracks(QDropEvent* event, CommandMessage* message)
{
    dropIds(event, message, &CommandMessage::readTrackSelection, &CommandMessage::createDeleteTracks);
}

void TrashBinPanel::dropIds(QDropEvent* event, CommandMessage* message, Reader read, Builder build)
{
    CommandMessage::sIdList ids;
    if (!message || !(message->*read)(ids) || ids.count == 0)
        return;
    if (event->type() == QEvent::DragEnter) {
        setLidOpen(true, false);
        event->accept();
    } else if (event->type() == QEvent::Drop) {
        // Built from the ids alone, so it does not depend on the dragged message, which handleDrop
        // deletes afterwards.
        CommandMessage* command = build(ids);
        if (CommandProcessor* processor = commandProcessor())
            processor->process(command);
        else
            delete command; // no engine: nothing to delete from
        // A drop ends the drag without a leave event, so the lid has to be closed here too.
        setLidOpen(false, false);
        event->accept();
    }
}

void TrashBinPanel::dragEnterEvent(QDragEnterEvent* event)
{
    handleDrop(event);
}

void TrashBinPanel::dropEvent(QDropEvent* event)
{
    handleDrop(event);
}

void TrashBinPanel::dragLeaveEvent(QDragLeaveEvent*)
{
    setLidOpen(false, false);
}

void TrashBinPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    if (m_background)
        painter.drawPixmap(0, 0, *m_background);
    if (m_binImage)
        painter.drawPixmap(m_binPosition, *m_binImage);
    if (m_lidImage) {
        // The lid's bottom-left corner stays on the bin's top-left corner.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // Transforms apply to the image in reverse order: it is lifted by its own height, rotated
        // about its bottom-left corner, then moved to the bin. Negative angles turn
        // counterclockwise, which raises the lid's right end.
        painter.translate(m_binPosition);
        painter.rotate(m_lidAngle);
        painter.translate(0, -m_lidImage->height());
        painter.drawPixmap(0, 0, *m_lidImage);
    }
}

void TrashBinPanel::resizeEvent(QResizeEvent* event)
{
    GlimWidget::resizeEvent(event);
    if (m_binImage)
        m_binPosition = QPoint(int((width() - m_binImage->width()) * 0.5),
                               int((height() - m_binImage->height()) * 0.75));
    delete m_background;
    m_background = createHorizontalGradientPixmap(BackgroundLeft, BackgroundRight, size());
}

void TrashBinPanel::showEvent(QShowEvent* event)
{
    GlimWidget::showEvent(event);
    // Also sets the elapsed time to the end of the closing swing. A new panel starts at 0, which
    // the first opening would mirror to 300 and so skip its animation.
    setLidOpen(false, true);
}

void TrashBinPanel::hideEvent(QHideEvent* event)
{
    GlimWidget::hideEvent(event);
    m_lidTimer->stop();
}
