/*
 * Hosts the effect list over a gradient background and relays its signals. A user's tap travels
 * from the list through the item slots to this panel's own signals. A change in the engine enters
 * through notify, which selects in the list while m_forwardSelection is off, so the same slots
 * stay silent.
 */
#include "EffectPanel.h"

#include "EffectScrollPanel.h"
#include "PaintedPixmaps.h"

#include <QPainter>
#include <QPixmap>

namespace {

const QColor BackgroundLeft(27, 28, 30);
const QColor BackgroundRight(55, 58, 61);
const char* const EffectOscAddress = "/layer/1/effect";

} // namespace

EffectPanel::EffectPanel(QWidget* parent)
    : GlimWidget(parent)
{
    setFixedWidth(PanelWidth);
    m_list = new EffectScrollPanel(this);
    m_list->setToolTip(tr("Effects:\n\nDrag me to the Stage to activate\nDrag me to the Timeline for "
                          "playback\n\nOSC:%1(int)")
                           .arg(QLatin1String(EffectOscAddress)));
    connect(m_list, &EffectScrollPanel::loadPercentChanged, this, &EffectPanel::onLoadPercentChanged);
    connect(m_list, &EffectScrollPanel::itemSelected, this, &EffectPanel::onItemSelected);
    connect(m_list, &EffectScrollPanel::itemDeselected, this, &EffectPanel::onItemDeselected);
}

EffectPanel::~EffectPanel()
{
    delete m_background;
}

void EffectPanel::setOpacity(float opacity)
{
    // The list gets the value even when this panel's own opacity is unchanged.
    if (m_list)
        m_list->setOpacity(opacity);
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

void EffectPanel::loadIcons()
{
    if (m_list)
        m_list->loadIcons();
}

void EffectPanel::notify(const NotificationManager::NotificationMap& notifications)
{
    auto found = notifications.find(NotificationManager::EffectChanged);
    if (found == notifications.end() || !m_list)
        return;
    // The list still signals the change; holding those back keeps the engine's
    // own change from coming back to it as a command.
    m_forwardSelection = false;
    // A missing or empty value list means that no effect is selected; otherwise the last value is
    // the plug-in index to show.
    const NotificationManager::ValueList* values = found->second.get();
    if (!values || values->empty())
        m_list->deselectAll();
    else
        m_list->setItemSelected(int(values->back()), true);
    m_forwardSelection = true;
}

void EffectPanel::onLoadPercentChanged(float percent)
{
    emit loadPercentChanged(percent);
}

void EffectPanel::onItemSelected(size_t pluginIndex)
{
    if (m_forwardSelection)
        emit itemSelected(pluginIndex);
}

void EffectPanel::onItemDeselected(size_t pluginIndex)
{
    if (m_forwardSelection)
        emit itemDeselected(pluginIndex);
}

void EffectPanel::paintEvent(QPaintEvent*)
{
    // There is no background until the first resize has built one.
    if (!m_background)
        return;
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.drawPixmap(0, 0, *m_background);
}

void EffectPanel::resizeEvent(QResizeEvent* event)
{
    GlimWidget::resizeEvent(event);
    if (m_list)
        m_list->setGeometry(0, 0, width(), height());
    // The gradient is made for one exact size, so each resize replaces it; this panel owns the
    // pixmap.
    delete m_background;
    m_background = createHorizontalGradientPixmap(BackgroundLeft, BackgroundRight, size());
}
