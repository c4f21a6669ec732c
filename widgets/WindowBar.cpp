/*
 * Builds the title strip's three buttons and activity lamp, and reports clicks as signals without
 * acting on the window itself. The constructor takes the strip's height and minimum width from the
 * buttons, and resizeEvent keeps them packed against the right edge. The lamp's visibility is
 * worked out once at construction and again when notify receives an input settings change, while
 * blinkActivity passes each blink on to the lamp.
 */
#include "WindowBar.h"

#include "ActivityIndicator.h"
#include "Engine.h"
#include "GlimButton.h"

#include <QPainter>

#include <algorithm>

namespace {
const QColor BarColour(74, 0, 62, 255);
const QPoint ButtonPressedOffset(1, 1);
} // namespace

WindowBar::WindowBar(const sWindowBarImages& images, QWidget* parent) : GlimWidget(parent)
{
    int totalWidth = 0;
    int height = 0;
    struct
    {
        GlimButton** button;
        const QString& off;
        const QString& on;
        void (WindowBar::*slot)();
    } const buttons[] = {
        {&m_minimizeButton, images.minimizeOffPath, images.minimizeOnPath, &WindowBar::onMinimizeClicked},
        {&m_maximizeButton, images.maximizeOffPath, images.maximizeOnPath, &WindowBar::onMaximizeClicked},
        {&m_quitButton, images.quitOffPath, images.quitOnPath, &WindowBar::onQuitClicked},
    };
    for (const auto& b : buttons) {
        GlimButton* button = new GlimButton(this);
        connect(button, &GlimButton::clicked, this, b.slot);
        button->setImage(GlimButton::StateNormal, b.off, true);
        button->setImage(GlimButton::StateHover, b.on, true);
        button->setPressedOffset(ButtonPressedOffset);
        totalWidth += button->width();
        height = std::max(height, button->height());
        *b.button = button;
    }

    m_activityIndicator = new ActivityIndicator(images.activity, this);
    m_activityIndicator->setToolTip(tr("External Control activity indicator"));
    // A square as high as the tallest button, so it must come after the loop has found that
    // height.
    m_activityIndicator->setGeometry(0, 0, height, height);
    // During construction the virtual isInputActive resolves to this class's version; a subclass's
    // override first counts at the next input settings notification.
    updateIndicatorVisibility();

    setMinimumWidth(totalWidth);
    setFixedHeight(height);
}

bool WindowBar::isInputActive() const
{
    Engine* engine = Engine::instance();
    if (!engine)
        return false;
    return engine->sacnOutput()->isRigInputActive() || engine->oscManager()->isActive();
}

void WindowBar::updateIndicatorVisibility()
{
    if (m_activityIndicator)
        m_activityIndicator->setVisible(isInputActive());
}

void WindowBar::blinkActivity()
{
    if (m_activityIndicator)
        m_activityIndicator->blink();
}

void WindowBar::notify(const NotificationManager::NotificationMap& notifications)
{
    if (hasNotification(notifications, NotificationManager::InputSettingsChanged))
        updateIndicatorVisibility();
}

void WindowBar::onMinimizeClicked()
{
    emit MinimizeClicked();
}

void WindowBar::onMaximizeClicked()
{
    emit MaximizeClicked();
}

void WindowBar::onQuitClicked()
{
    emit QuitClicked();
}

void WindowBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), BarColour);
}

void WindowBar::resizeEvent(QResizeEvent* event)
{
    GlimWidget::resizeEvent(event);
    int x = width();
    // Placed from right to left. With a width of 300 and buttons 30 wide, quit lands at 270,
    // maximize at 240 and minimize at 210.
    for (GlimButton* button : {m_quitButton, m_maximizeButton, m_minimizeButton}) {
        x -= button->width();
        button->move(x, 0);
    }
}

void WindowBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    GlimWidget::mouseDoubleClickEvent(event);
    // The same signal as the maximize button sends, so one connection serves both.
    emit MaximizeClicked();
}
