/*
 * Turns clicks on three buttons into play, pause and seek-to-start commands and shows the buttons
 * that fit the current play state. A click does not touch the buttons itself: the command goes to
 * the processor, and a later PlayStateChanged notification makes the panel read the engine's state
 * and lay the buttons out again. Resizing runs the same layout and rebuilds the background.
 */
#include "PlaybackPanel.h"

#include "CommandMessage.h"
#include "CommandProcessor.h"
#include "Engine.h"
#include "GlimButton.h"
#include "PaintedPixmaps.h"

#include <QPainter>
#include <QPixmap>

namespace {

const QColor BackgroundLeft(27, 28, 30);
const QColor BackgroundRight(55, 58, 61);
const char* const PlaybackModeAddress = "/playbackMode";
const char* const PlaybackOffsetAddress = "/playbackOffset";
constexpr std::uint32_t RewindPositionMs = 0;

} // namespace

PlaybackPanel::PlaybackPanel(const sImagePathTriple& images, QWidget* parent)
    : GlimWidget(parent)
{
    m_playButton = new GlimButton(this);
    m_playButton->setImage(GlimButton::StateNormal, images.path1, false);
    // The enum value fills %2, so the hint reads 1 here and 0 on the pause button.
    m_playButton->setToolTip(tr("Play\n\nOSC:%1(int)=%2").arg(QLatin1String(PlaybackModeAddress)).arg(Playing));
    connect(m_playButton, &GlimButton::clicked, this, &PlaybackPanel::onPlayButtonClicked);

    m_pauseButton = new GlimButton(this);
    m_pauseButton->setImage(GlimButton::StateNormal, images.path2, false);
    m_pauseButton->setToolTip(tr("Pause\n\nOSC:%1(int)=%2").arg(QLatin1String(PlaybackModeAddress)).arg(Paused));
    connect(m_pauseButton, &GlimButton::clicked, this, &PlaybackPanel::onPauseButtonClicked);

    m_rewindButton = new GlimButton(this);
    m_rewindButton->setImage(GlimButton::StateNormal, images.path3, true);
    m_rewindButton->setToolTip(tr("Rewind\n\nOSC:%1(int)=0").arg(QLatin1String(PlaybackOffsetAddress)));
    connect(m_rewindButton, &GlimButton::clicked, this, &PlaybackPanel::onRewindButtonClicked);
}

PlaybackPanel::~PlaybackPanel()
{
    delete m_background;
}

void PlaybackPanel::send(CommandMessage* message)
{
    // A processor set through setCommandProcessor wins over the engine's; the message is freed
    // here when neither exists.
    CommandProcessor* processor = m_commandProcessor;
    if (!processor) {
        Engine* engine = Engine::instance();
        processor = engine ? engine->commandProcessor() : nullptr;
    }
    if (processor)
        processor->process(message);
    else
        delete message; // no engine to play
}

void PlaybackPanel::onPlayButtonClicked()
{
    send(CommandMessage::createPlay());
}

void PlaybackPanel::onPauseButtonClicked()
{
    send(CommandMessage::createPause());
}

void PlaybackPanel::onRewindButtonClicked()
{
    send(CommandMessage::createSeek(RewindPositionMs));
}

void PlaybackPanel::setPlayState(int state)
{
    // The state starts as Paused, so a first call with Paused stops here; the matching layout then
    // comes from resizeEvent.
    if (state == m_playState)
        return;
    m_playState = state;
    updateButtons();
}

void PlaybackPanel::updateButtons()
{
    // Any other state leaves the buttons' visibility as it was and just lays them out again.
    if (m_playState == Paused) {
        m_playButton->show();
        m_pauseButton->hide();
        m_rewindButton->show();
    } else if (m_playState == Playing) {
        m_playButton->hide();
        m_pauseButton->show();
        m_rewindButton->show();
    }
    GlimButton* const order[] = {m_playButton, m_pauseButton, m_rewindButton};
    int visible = 0;
    // isVisibleTo ignores whether the panel itself is shown, so the layout also works before the
    // window appears.
    for (GlimButton* b : order)
        visible += b->isVisibleTo(this) ? 1 : 0;
    // Integer division: two buttons in 121 pixels get 60 each, at x = 0 and 60, and the last pixel
    // stays free. The test avoids dividing by zero when all are hidden.
    const int w = visible ? width() / visible : 0;
    int x = 0;
    for (GlimButton* b : order) {
        if (!b->isVisibleTo(this))
            continue;
        b->setGeometry(x, 0, w, height());
        x += w;
    }
}

void PlaybackPanel::setOpacity(float opacity)
{
    // The buttons get the value even when the panel's own opacity is unchanged.
    m_playButton->setOpacity(opacity);
    m_pauseButton->setOpacity(opacity);
    m_rewindButton->setOpacity(opacity);
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

void PlaybackPanel::notify(const NotificationManager::NotificationMap& notifications)
{
    if (!hasNotification(notifications, NotificationManager::PlayStateChanged))
        return;
    // The notification only says that something changed; the state itself is read from the engine.
    if (Engine* engine = Engine::instance())
        setPlayState(engine->effectManager()->playState());
}

void PlaybackPanel::paintEvent(QPaintEvent*)
{
    if (!m_background)
        return;
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.drawPixmap(0, 0, *m_background);
    painter.setPen(Qt::black);
    // With two visible buttons the line falls where the second one starts, for example x = 60 in a
    // width of 120.
    painter.drawLine(width() / 2, 0, width() / 2, height());
}

void PlaybackPanel::resizeEvent(QResizeEvent* event)
{
    GlimWidget::resizeEvent(event);
    updateButtons();
    delete m_background;
    m_background = createHorizontalGradientPixmap(BackgroundLeft, BackgroundRight, size());
}
