/*
 * Keeps four sliders in step with the engine's slider manager and lays them out in two rows of
 * two. A user's change leaves through the ValueChanged signal with the slider's id and value.
 * Changes in the engine come back through notify, which copies the current values into the sliders
 * named. The manager is looked up at each use, so the panel also works without an engine.
 */
#include "SliderPanel.h"

#include "Configuration.h"
#include "Engine.h"
#include "PaintedPixmaps.h"
#include "Slider.h"
#include "SliderManager.h"

#include <QPainter>
#include <QPixmap>

namespace {

const QColor BackgroundLeft(27, 28, 30);
const QColor BackgroundRight(55, 58, 61);
const QColor DigitColor(66, 70, 73, 255);

struct sSliderTip
{
    const char* text;
    const char* oscAddress;
};

// The macro only marks the text for translation; the constructor translates it with tr, whose
// context is the class name given here.
const char* const IntensityTip = QT_TRANSLATE_NOOP("SliderPanel", "Intensity\n\nOSC:%1(float)");
const char* const RateTip = QT_TRANSLATE_NOOP("SliderPanel", "Rate\n\nOSC:%1(float)");
const char* const SizeTip = QT_TRANSLATE_NOOP("SliderPanel", "Size\n\nOSC:%1(float)");
const char* const FrictionTip = QT_TRANSLATE_NOOP("SliderPanel", "Friction\n\nOSC:%1(float)");

// Indexed by slider id, so the rows must stay in the order of EnumSliders.
const sSliderTip SliderTips[SliderPanel::SliderCount] = {
    {IntensityTip, "/layer/1/intensity"},
    {RateTip, "/layer/1/rate"},
    {SizeTip, "/layer/1/size"},
    {FrictionTip, "/layer/1/friction"},
};

const SliderManager* masterSliders()
{
    Engine* engine = Engine::instance();
    return engine ? &engine->effectManager()->sliderManager() : nullptr;
}

} // namespace

SliderPanel::SliderPanel(const sSliderPanelImages& images, QWidget* parent)
    : GlimWidget(parent)
{
    const SliderManager* master = masterSliders();
    for (int i = 0; i < SliderCount; ++i) {
        const EnumSliders id = EnumSliders(i);
        // The configured default is a percentage, so 50 becomes 0.5.
        Slider* s = new Slider(id, Configuration::sliderDefaultPercent(id) / 100.0f, images.sliders[i].path1,
                               images.sliders[i].path2, images.smallDigitsPath, DigitColor, this);
        s->setToolTip(tr(SliderTips[i].text).arg(QLatin1String(SliderTips[i].oscAddress)));
        // Done before the connect below, so taking over the engine's value cannot reach
        // onValueChanged.
        if (master)
            s->setValueQuiet(master->slider(id));
        connect(s, &Slider::ValueChanged, this, &SliderPanel::onValueChanged);
        m_sliders[i] = s;
    }
    // Needs the sliders created above: the panel is as wide as the two that share the bottom row.
    setFixedWidth(m_sliders[SliderIntensity]->width() + m_sliders[SliderRate]->width());
}

SliderPanel::~SliderPanel()
{
    delete m_background;
}

Slider* SliderPanel::slider(EnumSliders id) const
{
    // An id out of range gives null, which value() turns into 0.
    return id >= 0 && id < SliderCount ? m_sliders[id] : nullptr;
}

float SliderPanel::value(EnumSliders id) const
{
    const Slider* s = slider(id);
    return s ? s->value() : 0.0f;
}

void SliderPanel::onValueChanged(EnumSliders id)
{
    emit ValueChanged(id, value(id));
}

void SliderPanel::setOpacity(float opacity)
{
    if (opacity != m_opacity) {
        m_opacity = opacity;
        update();
    }
    // Runs even when the panel's own opacity is unchanged, so the sliders always receive the
    // value.
    for (Slider* s : m_sliders) {
        if (s)
            s->setOpacity(opacity);
    }
}

void SliderPanel::notify(const NotificationManager::NotificationMap& notifications)
{
    // The entry's list holds slider ids, not values, and may be null.
    auto found = notifications.find(NotificationManager::SliderChanged);
    if (found == notifications.end() || !found->second)
        return;
    const SliderManager* master = masterSliders();
    if (!master)
        return;
    for (std::uint32_t v : *found->second) {
        // The range test comes first because v indexes the array; unknown ids are skipped.
        if (v < std::uint32_t(SliderCount) && m_sliders[v])
            m_sliders[v]->setValueQuiet(master->slider(EnumSliders(v)));
    }
}

void SliderPanel::paintEvent(QPaintEvent*)
{
    if (!m_background)
        return;
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.drawPixmap(0, 0, *m_background);
}

void SliderPanel::resizeEvent(QResizeEvent* event)
{
    GlimWidget::resizeEvent(event);
    const int w = m_sliders[SliderIntensity] ? m_sliders[SliderIntensity]->width() : 0;
    // Both rows share what is left above the bottom margin: 301 pixels give 150 each, with one
    // left over.
    const int h = (height() - BottomMargin) / 2;
    const struct
    {
        EnumSliders id;
        int x;
        int y;
    } places[] = {{SliderSize, 0, 0}, {SliderFriction, w, 0}, {SliderIntensity, 0, h}, {SliderRate, w, h}};
    for (const auto& p : places) {
        if (m_sliders[p.id])
            m_sliders[p.id]->setGeometry(p.x, p.y, w, h);
    }
    delete m_background;
    m_background = createHorizontalGradientPixmap(BackgroundLeft, BackgroundRight, size());
}
