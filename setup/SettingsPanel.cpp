/*
 * Paints a gradient panel under one button that covers it, and passes messages between the
 * settings menu, the main window and the engine. The first click builds the menu, which is then
 * kept, and its signals arrive in slots that emit the panel's own signals of the same names. In
 * the other direction notify turns engine notification codes into refreshes of whatever has been
 * built so far. Drag enter and drop both run through handleDrop, which decodes the dragged command
 * and lets the factory make or refill a popup.
 */
#include "SettingsPanel.h"

#include "CommandMessage.h"
#include "DropPopupFactory.h"
#include "Engine.h"
#include "GlimButton.h"
#include "PaintedPixmaps.h"
#include "SettingsPopup.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>

#include <memory>
#include <vector>

SettingsPanel::SettingsPanel(const sSettingsPanelImages& images, QWidget* parent)
    : GlimWidget(parent), m_popupImages(images.popup)
{
    // The factory gets these paths only when a popup is first needed, long after the images
    // argument may be gone, so they are copied into members.
    m_clipPopupImages[0] = images.cutIcon.path;
    m_trackPopupImages[0] = images.repeatIcons.path1;
    m_trackPopupImages[1] = images.repeatIcons.path2;
    setAcceptDrops(true);
    m_settingsButton = new GlimButton(this);
    // The button always covers the whole panel, whatever its image's size.
    m_settingsButton->setImage(GlimButton::StateNormal, images.settingsIconPath, false);
    m_settingsButton->setToolTip(aboutText());
    connect(m_settingsButton, &GlimButton::clicked, this, &SettingsPanel::onSettingsButtonClicked);
}

SettingsPanel::~SettingsPanel()
{
    // A pixmap is not a QObject and has no parent to free it, so the panel owns it. It is still
    // null if no resize ever came, which delete accepts.
    delete m_background;
}

QString SettingsPanel::aboutText()
{
    // Without an engine the version stays empty and %1 is replaced by nothing; the rest of the
    // text is unchanged.
    QString version;
    if (Engine* engine = Engine::instance())
        version = engine->configuration()->version().toString();
    return tr("lumaTile %1\n\nLive pixel effects for LED fixtures").arg(version);
}

void SettingsPanel::setDropPopupFactory(DropPopupFactory* factory)
{
    m_dropPopupFactory = factory;
}

void SettingsPanel::setOpacity(float opacity)
{
    // The button gets the value before the comparison, so it is set even when the panel's own
    // opacity is already the same and no repaint follows.
    m_settingsButton->setOpacity(opacity);
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

void SettingsPanel::resizeEvent(QResizeEvent* event)
{
    GlimWidget::resizeEvent(event);
    m_settingsButton->setGeometry(rect());
    // The gradient is rendered here, once per size, so that paintEvent only has to copy it. The
    // panel owns the returned pixmap and frees the one it replaces.
    QPixmap* background =
        createHorizontalGradientPixmap(QColor(27, 28, 30, 255), QColor(55, 58, 61, 255), size());
    delete m_background;
    m_background = background;
}

void SettingsPanel::paintEvent(QPaintEvent*)
{
    if (!m_background)
        return;
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.drawPixmap(0, 0, *m_background);
}

void SettingsPanel::onSettingsButtonClicked()
{
    // Creation and connections belong together in this branch: connecting on every click would
    // make one request from the menu reach the main window several times.
    if (!m_settingsPopup) {
        m_settingsPopup = new SettingsPopup(m_popupImages, PopupSides, this);
        connect(m_settingsPopup, &SettingsPopup::touchPadModeChanged, this, &SettingsPanel::onTouchPadModeChanged);
        connect(m_settingsPopup, &SettingsPopup::videoOutputChanged, this, &SettingsPanel::onVideoOutputChanged);
        connect(m_settingsPopup, &SettingsPopup::newShow, this, &SettingsPanel::onNewShow);
        connect(m_settingsPopup, &SettingsPopup::openShow, this, &SettingsPanel::onOpenShow);
        connect(m_settingsPopup, &SettingsPopup::saveShow, this, &SettingsPanel::onSaveShow);
    }
    m_settingsPopup->show();
}

void SettingsPanel::onTouchPadModeChanged(unsigned char mode)
{
    emit touchPadModeChanged(mode);
}

void SettingsPanel::onVideoOutputChanged(bool enabled)
{
    emit videoOutputChanged(enabled);
}

void SettingsPanel::onNewShow()
{
    emit newShow();
}

void SettingsPanel::onOpenShow()
{
    emit openShow();
}

void SettingsPanel::onSaveShow()
{
    emit saveShow();
}

void SettingsPanel::dragEnterEvent(QDragEnterEvent* event)
{
    handleDrop(event);
}

void SettingsPanel::dropEvent(QDropEvent* event)
{
    handleDrop(event);
}

void SettingsPanel::handleDrop(QEvent* event)
{
    // The type test has to come before the cast. Qt's drag-enter event derives from QDropEvent, so
    // one cast serves both accepted types.
    if (!event || (event->type() != QEvent::DragEnter && event->type() != QEvent::Drop))
        return;
    QDropEvent* dropEvent = static_cast<QDropEvent*>(event);
    const QMimeData* data = dropEvent->mimeData();
    if (!data)
        return;
    // The decoded command belongs to this function, and the unique_ptr frees it on every return
    // below.
    std::unique_ptr<CommandMessage> message(commandFromMimeData(data));
    if (!message)
        return;

    CommandMessage::sIdList list;
    // Clips are tried first and tracks only when that fails, so at most one flag is true. A
    // selection with a count of 0 matches neither and is refused.
    const bool isClips = message->readClipSelection(list) && list.count > 0;
    const bool isTracks = !isClips && message->readTrackSelection(list) && list.count > 0;
    if (!isClips && !isTracks) {
        dropEvent->ignore();
        return;
    }
    // A drag enter skips this block and goes straight to the acceptance at the end, which Qt needs
    // before it will deliver the drop itself.
    if (event->type() == QEvent::Drop && m_dropPopupFactory) {
        const std::vector<std::uint32_t> ids = list.toVector();
        const std::uint32_t count = static_cast<std::uint32_t>(ids.size());
        if (isClips) {
            if (!m_clipPopup)
                m_clipPopup = m_dropPopupFactory->createClipPopup(m_clipPopupImages, PopupSides, this);
            if (m_clipPopup) {
                // The popup is kept between drops, so it must get the new ids before it is shown.
                m_dropPopupFactory->setClips(m_clipPopup, ids.data(), count);
                m_clipPopup->show();
            }
        } else {
            if (!m_trackPopup)
                m_trackPopup = m_dropPopupFactory->createTrackPopup(m_trackPopupImages, PopupSides, this);
            if (m_trackPopup) {
                m_dropPopupFactory->setTracks(m_trackPopup, ids.data(), count);
                m_trackPopup->show();
            }
        }
    }
    dropEvent->acceptProposedAction();
}

void SettingsPanel::notify(const NotificationManager::NotificationMap& notifications)
{
    auto has = [&](std::uint16_t code) { return notifications.find(code) != notifications.end(); };

    // The clip popup does not depend on the settings menu, so it is handled before the early
    // return below.
    if (has(NotificationManager::ClipChanged) && m_clipPopup && m_dropPopupFactory && m_clipPopup->isVisible())
        m_dropPopupFactory->refreshClipPopup(m_clipPopup);
    if (!m_settingsPopup)
        return;
    if (has(NotificationManager::VideoOutputChanged)) {
        Engine* engine = Engine::instance();
        if (engine)
            m_settingsPopup->setVideoOutput(engine->sacnOutput()->isVideoOutputEnabled());
    }
    // Three codes feed the same page, so they are joined into one test and the page is refreshed
    // once even when all three arrive together.
    if (has(NotificationManager::RepeatChanged) || has(NotificationManager::TimelineScaleChanged)
        || has(NotificationManager::OffscreenSizeChanged))
        m_settingsPopup->refreshInterfacePage();
    if (has(NotificationManager::FxChanged))
        m_settingsPopup->refreshFxPage();
    if (has(NotificationManager::InputSettingsChanged))
        m_settingsPopup->refreshInputPage();
}
