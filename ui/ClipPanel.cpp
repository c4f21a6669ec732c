/*
 * Keeps two pages side by side, the recording controls left of the clip list, and slides the row
 * so that one of them fills the column. Engine notifications drive it: notify() sets up the
 * controls and calls showPage(), which fixes the start and target of a slide; a timer then steps
 * the progress and has layoutPages() place and fade the pages. Button clicks merely send commands,
 * and the recording state changes when a notification arrives. A second timer feeds the stage
 * clip's progress to the controls while they are shown in overdub mode.
 */
#include "ClipPanel.h"

#include "ClipRecordOptions.h"
#include "ClipScrollPanel.h"
#include "CommandMessage.h"
#include "Configuration.h"
#include "Engine.h"
#include "GlimUtils.h"
#include "PaintedPixmaps.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

const QColor ClipPanel::BackgroundLeft(55, 58, 61);
const QColor ClipPanel::BackgroundRight(27, 28, 30);

int ClipPanel::s_progressInterval = 0;

ClipPanel::ClipPanel(QWidget* parent) : GlimWidget(parent)
{
    setFixedWidth(PanelWidth);
    setToolTip(tr("Clips:\n\nDrag me to the Timeline to for playback\nDrag me to the Settings area to adjust "
                  "properties\nDrag me to the Stage to Edit\nDrag me to the Trash to Delete"));
    m_slideTimer = new QTimer(this);
    connect(m_slideTimer, &QTimer::timeout, this, &ClipPanel::onUpdateWidgetActivation);
    m_progressTimer = new QTimer(this);
    connect(m_progressTimer, &QTimer::timeout, this, &ClipPanel::onEditProgressUpdate);
    // The floor of 1 keeps a rate below 1 from leaving 0, which would read as "not set" and make
    // the timer fire without pause.
    if (s_progressInterval == 0)
        s_progressInterval = std::max(1, int(Engine::instance()->configuration()->engineRate()));

    m_clipList = new ClipScrollPanel(this);
    m_clipList->setFixedWidth(PanelWidth);
    m_recordOptions = new ClipRecordOptions(this);
    m_recordOptions->setFixedWidth(PanelWidth);
    m_pages[PageRecordOptions] = m_recordOptions;
    m_pages[PageClipList] = m_clipList;
    connect(m_recordOptions, &ClipRecordOptions::recordButtonClicked, this, &ClipPanel::onRecordButtonClicked);
    connect(m_recordOptions, &ClipRecordOptions::cancelButtonClicked, this, &ClipPanel::onCancelButtonClicked);
    showPage(PageClipList, true);
}

ClipPanel::~ClipPanel()
{
    releaseResources();
}

// With the pointer cleared, a second call, such as the destructor's, deletes nothing, and
// paintEvent() draws no background until a resize builds a new one.
void ClipPanel::releaseResources()
{
    delete m_background;
    m_background = nullptr;
}

void ClipPanel::setStopwatchClock(const Stopwatch::Clock& clock)
{
    m_stopwatch = Stopwatch(clock);
}

void ClipPanel::sendCommand(CommandMessage* message)
{
    if (message)
        Engine::instance()->commandProcessor()->process(message);
}

void ClipPanel::setImages(const sClipPanelImages& images)
{
    m_clipList->setIconPath(images.clipIcon.path);
    m_recordOptions->setImages(images.recordIcons);
}

void ClipPanel::setOpacity(float opacity)
{
    m_opacity = opacity;
    layoutPages();
    update();
}

// Eases out along a quarter sine, fast at first and slow near the target. Going from 0 to -80 with
// 250 of 500 ms done, t is sin(45 degrees) = 0.707 and the offset -57.
int ClipPanel::slideOffset() const
{
    const float t = std::sin(float(m_slideProgress) * float(M_PI / 2.0) / float(SlideMs));
    return qRound(GlimUtils::lerp(float(m_slideStart), float(m_slideTarget), t));
}

void ClipPanel::layoutPages()
{
    int x = slideOffset();
    for (GlimWidget* page : m_pages) {
        // A page fades with its distance from the column's left edge. At 80 px wide the fade
        // distance is 60 px, so a page at x = 20 or -20 gets two thirds of m_opacity, and from 60
        // px on it is hidden.
        const float fadeWidth = FadeDistance * page->width();
        const float f = fadeWidth == 0.0f ? 0.0f : 1.0f - std::fabs(float(x) / fadeWidth);
        if (f <= 0.0f) {
            page->hide();
        } else {
            page->show();
            page->setOpacity(m_opacity * std::min(f, 1.0f));
        }
        page->move(x, 0);
        x += page->width();
    }
}

void ClipPanel::showPage(unsigned index, bool immediate)
{
    // Must be read before the target and the progress change, since slideOffset() is computed from
    // both.
    m_slideStart = slideOffset();
    int target = 0;
    // Page 1 lies one page width to the right, so showing it moves the row to -80; page 0 rests at
    // 0.
    for (unsigned i = 0; i < index && i < PageCount; ++i)
        target -= m_pages[i]->width();
    m_slideTarget = target;
    if (immediate) {
        m_slideProgress = SlideMs;
        layoutPages();
    } else {
        // A slide that reverses half-way takes as long back as it went.
        m_slideProgress = SlideMs - m_slideProgress;
        m_stopwatch.restart();
        m_slideTimer->start(SlideTickMs);
    }
    // The mode is read here, so it must be set before the page is shown, as notify() does.
    if (index == PageRecordOptions && m_recordOptions->mode() == ClipRecordOptions::ModeOverdub) {
        if (!m_progressTimer->isActive())
            m_progressTimer->start(s_progressInterval);
    } else {
        m_progressTimer->stop();
    }
}

void ClipPanel::onUpdateWidgetActivation()
{
    m_slideProgress += m_stopwatch.lap();
    // Capping before the layout puts the last frame on the target: past SlideMs the sine would
    // fall again and pull the pages back.
    if (m_slideProgress > SlideMs - 1) {
        m_slideProgress = SlideMs;
        m_slideTimer->stop();
    }
    layoutPages();
}

void ClipPanel::onEditProgressUpdate()
{
    std::uint32_t position = 0;
    std::uint32_t duration = 0;
    // A clip of no length counts as played through: nothing to divide by.
    if (Engine::instance()->effectManager()->stageClipProgress(position, duration) && duration > 0)
        m_recordOptions->setProgress(GlimUtils::clamp(0.0f, 1.0f, float(position) / float(duration)));
    else
        m_recordOptions->setProgress(1.0f);
}

void ClipPanel::startRecording()
{
    sendCommand(CommandMessage::createStartRecording());
}

void ClipPanel::stopRecording(bool keep)
{
    sendCommand(CommandMessage::createStopRecording(keep, true));
}

void ClipPanel::onRecordButtonClicked()
{
    if (!m_recordOptions)
        return;
    if (m_recordOptions->isRecording())
        stopRecording(true);
    else
        startRecording();
}

void ClipPanel::onCancelButtonClicked()
{
    if (!m_recordOptions)
        return;
    stopRecording(false);
}

void ClipPanel::notify(const NotificationManager::NotificationMap& notifications)
{
    Engine* engine = Engine::instance();
    if (hasNotification(notifications, NotificationManager::RecordingArmed)) {
        std::uint32_t position = 0;
        std::uint32_t duration = 0;
        const bool overdub = engine->effectManager()->stageClipProgress(position, duration);
        m_recordOptions->setMode(overdub ? ClipRecordOptions::ModeOverdub : ClipRecordOptions::ModeNewTake);
        m_recordOptions->setRecording(false);
        m_recordOptions->setColor(engine->configuration()->timelineClipColor());
        showPage(PageRecordOptions, false);
    }
    // The order settles a batch that holds several events: armed, started and stopped together end
    // with the clip list and the record button at rest.
    if (hasNotification(notifications, NotificationManager::RecordingStarted))
        m_recordOptions->setRecording(true);
    if (hasNotification(notifications, NotificationManager::RecordingStopped)) {
        m_recordOptions->setRecording(false);
        showPage(PageClipList, false);
    }
    if (hasNotification(notifications, NotificationManager::ClipAdded)
        || hasNotification(notifications, NotificationManager::ClipDeleted)
        || hasNotification(notifications, NotificationManager::ClipChanged))
        m_clipList->rebuildItems();
}

void ClipPanel::resizeEvent(QResizeEvent* event)
{
    GlimWidget::resizeEvent(event);
    // Pages take their new size first, as layoutPages() derives the fade and the next page's x
    // from their width.
    for (GlimWidget* page : m_pages)
        page->resize(size());
    layoutPages();
    delete m_background;
    m_background = createHorizontalGradientPixmap(BackgroundLeft, BackgroundRight, size());
}

void ClipPanel::paintEvent(QPaintEvent*)
{
    if (!m_background)
        return;
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.drawPixmap(0, 0, *m_background);
}
