/*
 * Shows two colours as a horizontal gradient and lets the user edit either end, or both at once,
 * through one shared popup. A click records the edit mode and opens the popup; its colour signal
 * comes back to onColorChanged, which uses that mode to decide which ends to change and report.
 * Engine changes arrive through notify, which reads the master sliders and redraws without
 * emitting anything. The gradient is cached in a pixmap that must be rebuilt whenever a colour or
 * the size changes.
 */
#include "GradientPanel.h"

#include "ColorPopup.h"
#include "Engine.h"
#include "GlimButton.h"
#include "PaintedPixmaps.h"
#include "SliderManager.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

namespace {

const QColor DividerColor(0, 0, 0, 64);
// The popup may open above or below the panel.
constexpr unsigned char PopupSides = PopupWindow::SideAbove | PopupWindow::SideBelow;

const char* const StartTip = QT_TRANSLATE_NOOP(
    "GradientPanel",
    "Gradient Start Color\n\nOSC:%1(float)\nOSC:%2(float)\nOSC:%3(float)\nOSC:%4(float)\nOSC:%5(float)\n"
    "OSC:%6(float)\nOSC:%7(float)\nOSC:%8(rgba)");
const char* const EndTip = QT_TRANSLATE_NOOP(
    "GradientPanel",
    "Gradient End Color\n\nOSC:%1(float)\nOSC:%2(float)\nOSC:%3(float)\nOSC:%4(float)\nOSC:%5(float)\n"
    "OSC:%6(float)\nOSC:%7(float)\nOSC:%8(rgba)");
const char* const SolidTip = QT_TRANSLATE_NOOP("GradientPanel", "Gradient Solid Color");

// The eight remote-control addresses of one gradient end, in tooltip order.
QString colorTip(const QString& text, const QString& base)
{
    // All eight values go into one arg() call, which replaces the markers in a single pass, %1 to
    // %8 in argument order.
    return text.arg(base + QLatin1String("/r"), base + QLatin1String("/g"), base + QLatin1String("/b"),
                    base + QLatin1String("/a"), base + QLatin1String("/hue"), base + QLatin1String("/sat"),
                    base + QLatin1String("/value"), base);
}

QColor toQColor(const GlimUtils::sARGB& c)
{
    return QColor(c.red, c.green, c.blue, c.alpha);
}

const SliderManager* masterSliders()
{
    Engine* engine = Engine::instance();
    return engine ? &engine->effectManager()->sliderManager() : nullptr;
}

} // namespace

GradientPanel::GradientPanel(const sGradientPanelImages& images, QWidget* parent)
    : GlimWidget(parent), m_popupImages(images.colorPopup)
{
    setFixedHeight(PanelHeight);
    m_startButton = new GlimButton(this);
    m_startButton->setToolTip(colorTip(tr(StartTip), QStringLiteral("/layer/1/startColor")));
    m_solidButton = new GlimButton(this);
    m_solidButton->setToolTip(tr(SolidTip));
    m_endButton = new GlimButton(this);
    m_endButton->setToolTip(colorTip(tr(EndTip), QStringLiteral("/layer/1/endColor")));
    connect(m_startButton, &GlimButton::clicked, this, &GradientPanel::onStartColorClicked);
    connect(m_solidButton, &GlimButton::clicked, this, &GradientPanel::onCenterColorClicked);
    connect(m_endButton, &GlimButton::clicked, this, &GradientPanel::onEndColorClicked);
    // Without an engine both colours keep their default values.
    if (const SliderManager* master = masterSliders()) {
        m_startColor = master->startColor();
        m_endColor = master->endColor();
    }
    updateGradient();
}

GradientPanel::~GradientPanel()
{
    delete m_framePixmap;
    delete m_gradientPixmap;
}

void GradientPanel::setOpacity(float opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

GlimUtils::sARGB GradientPanel::startColor() const
{
    return m_startColor;
}

GlimUtils::sARGB GradientPanel::endColor() const
{
    return m_endColor;
}

// Rebuilds the cached gradient from the two current colours. An empty widget gets no pixmap, since
// a QImage of that size would be null and could not be painted on; paintEvent then skips it.
void GradientPanel::updateGradient()
{
    delete m_gradientPixmap;
    m_gradientPixmap = nullptr;
    if (!size().isEmpty()) {
        QImage image(size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            QLinearGradient gradient(0, 0, width(), 0);
            gradient.setColorAt(0, toQColor(m_startColor));
            gradient.setColorAt(1, toQColor(m_endColor));
            painter.fillRect(image.rect(), gradient);
        }
        m_gradientPixmap = new QPixmap(QPixmap::fromImage(image));
    }
    update();
}

void GradientPanel::openColorPopup(int mode)
{
    // The mode is stored before the popup is touched, because onColorChanged and notify go by it
    // for as long as the popup is in use.
    m_editMode = mode;
    if (!m_colorPopup) {
        // Made on first use and kept as a child, so it is connected once and Qt deletes it with
        // the panel.
        m_colorPopup = new ColorPopup(m_popupImages, PopupSides, this);
        connect(m_colorPopup, &ColorPopup::colorChanged, this, &GradientPanel::onColorChanged);
    }
    GlimButton* anchor = nullptr;
    switch (mode) {
    case EditStart:
        anchor = m_startButton;
        m_colorPopup->setColor(m_startColor);
        break;
    case EditSolid:
        anchor = m_solidButton;
        // The popup starts from the average of both ends, taken per channel. The sums are computed
        // as int, so they cannot wrap at 255: alpha 255 and 100 give 355 >> 1 = 177. The ends
        // themselves change only when a colour is reported.
        m_colorPopup->setColor(GlimUtils::sARGB(std::uint8_t((m_startColor.alpha + m_endColor.alpha) >> 1),
                                                std::uint8_t((m_startColor.red + m_endColor.red) >> 1),
                                                std::uint8_t((m_startColor.green + m_endColor.green) >> 1),
                                                std::uint8_t((m_startColor.blue + m_endColor.blue) >> 1)));
        break;
    case EditEnd:
        anchor = m_endButton;
        m_colorPopup->setColor(m_endColor);
        break;
    default:
        break;
    }
    // The popup is placed in screen coordinates, so both corners of the clicked button are mapped
    // to global positions.
    if (anchor)
        m_colorPopup->setAnchorRect(QRect(anchor->mapToGlobal(QPoint(0, 0)),
                                          anchor->mapToGlobal(QPoint(anchor->width(), anchor->height())))
                                        .normalized());
    m_colorPopup->show();
}

void GradientPanel::onStartColorClicked()
{
    openColorPopup(EditStart);
}

void GradientPanel::onCenterColorClicked()
{
    openColorPopup(EditSolid);
}

void GradientPanel::onEndColorClicked()
{
    openColorPopup(EditEnd);
}

void GradientPanel::onColorChanged(const GlimUtils::sARGB& color)
{
    // An unchanged colour returns early, without a redraw or a signal. Otherwise the panel is
    // updated before it emits, so a slot that calls startColor() or endColor() already gets the
    // new value.
    switch (m_editMode) {
    case EditStart:
        if (color == m_startColor)
            return;
        m_startColor = color;
        updateGradient();
        emit startColorChanged(m_startColor);
        break;
    case EditSolid: {
        // One differing end is enough: with start red and end blue, choosing red still has to
        // change the end.
        const bool changed = color != m_startColor || color != m_endColor;
        if (!changed)
            return;
        m_startColor = color;
        m_endColor = color;
        updateGradient();
        // Both, so that the two ends stay one colour in the engine too.
        emit startColorChanged(m_startColor);
        emit endColorChanged(m_endColor);
        break;
    }
    case EditEnd:
        if (color == m_endColor)
            return;
        m_endColor = color;
        updateGradient();
        emit endColorChanged(m_endColor);
        break;
    default:
        break;
    }
}

void GradientPanel::notify(const NotificationManager::NotificationMap& notifications)
{
    const SliderManager* master = masterSliders();
    if (!master)
        return;
    // An open popup follows the engine only while it edits the end that changed; in EditSolid it
    // is left alone.
    const bool popupShown = m_colorPopup && m_colorPopup->isVisible();
    if (hasNotification(notifications, NotificationManager::StartColorChanged)) {
        m_startColor = master->startColor();
        updateGradient();
        if (popupShown && m_editMode == EditStart)
            m_colorPopup->setColor(m_startColor);
    }
    if (hasNotification(notifications, NotificationManager::EndColorChanged)) {
        m_endColor = master->endColor();
        updateGradient();
        if (popupShown && m_editMode == EditEnd)
            m_colorPopup->setColor(m_endColor);
    }
}

void GradientPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    if (m_framePixmap)
        painter.drawPixmap(0, 0, *m_framePixmap);
    if (m_gradientPixmap)
        painter.drawPixmap(0, 0, *m_gradientPixmap);
    painter.setPen(DividerColor);
    // The same integer third as in resizeEvent, so the dividers stand on the button borders.
    const int third = width() / 3;
    painter.drawLine(third, 0, third, height());
    painter.drawLine(2 * third, 0, 2 * third, height());
}

void GradientPanel::resizeEvent(QResizeEvent* event)
{
    // Integer division leaves up to two columns over at the right: a width of 200 gives three
    // buttons of 66 px.
    const int third = width() / 3;
    m_startButton->setGeometry(0, 0, third, height());
    m_solidButton->setGeometry(third, 0, third, height());
    m_endButton->setGeometry(2 * third, 0, third, height());
    // Frame and gradient are both painted at their own size from the top left corner, so both have
    // to be rebuilt for the new one.
    delete m_framePixmap;
    m_framePixmap = createGreyFramePixmap(size());
    updateGradient();
    GlimWidget::resizeEvent(event);
}
