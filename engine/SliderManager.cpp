#include "SliderManager.h"

#include <QDomDocument>
#include <QDomElement>
#include <cmath>

#include "Engine.h"

namespace {

const char* const StageTag = "Stage";
const char* const GradientTag = "Gradient";
const char* const PercentAttribute = "Percent";
const char* const StartAttribute = "Start";
const char* const EndAttribute = "End";
const int FractionDigits = 4;
const int ColorBase = 16;

bool validIndex(EnumSliders index)
{
    return index >= 0 && index < SliderManager::SliderCount;
}

// A value that is missing or not a finite number leaves `out` alone.
bool readFloat(const QDomElement& element, const char* name, float& out)
{
    const QString text = element.attribute(QString::fromLatin1(name));
    if (text.isEmpty())
        return false;
    bool ok = false;
    const float value = text.toFloat(&ok);
    if (!ok || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

bool readColor(const QDomElement& element, const char* name, GlimUtils::sARGB& out)
{
    const QString text = element.attribute(QString::fromLatin1(name));
    if (text.isEmpty())
        return false;
    bool ok = false;
    const uint32_t value = text.toUInt(&ok, ColorBase);
    if (!ok)
        return false;
    GlimUtils::uintToARGB(value, out);
    return true;
}

bool appendChild(QDomElement& parent, const char* tag, QDomElement& out)
{
    if (parent.isNull())
        return false;
    out = parent.ownerDocument().createElement(QString::fromLatin1(tag));
    return !parent.appendChild(out).isNull();
}

QString colorText(GlimUtils::sARGB color)
{
    uint32_t value = 0;
    GlimUtils::argbToUInt(color, value);
    return QString::number(value, ColorBase);
}

void post(NotificationManager::EnumNotification code, const uint32_t* value = nullptr)
{
    if (Engine* engine = Engine::instance())
        engine->notificationManager()->post(code, value);
}

} // namespace

SliderManager::SliderManager() : m_sliders{0.0f, 0.0f, 0.0f, 0.0f} {}

SliderManager::~SliderManager() = default;

float SliderManager::slider(EnumSliders index) const
{
    return validIndex(index) ? m_sliders[index] : 0.0f;
}

void SliderManager::setSlider(EnumSliders index, float value)
{
    if (validIndex(index))
        m_sliders[index] = value;
}

bool SliderManager::load(ShowFile*, const QDomElement& parent)
{
    const QDomElement stage = parent.firstChildElement(QString::fromLatin1(StageTag));
    if (stage.isNull())
        return false;

    bool result = true;
    for (int i = 0; i < SliderCount; ++i) {
        const EnumSliders index = static_cast<EnumSliders>(i);
        const QDomElement element = stage.firstChildElement(QString::fromLatin1(GlimUtils::sliderName(index)));
        float value = m_sliders[i];
        if (element.isNull() || !readFloat(element, PercentAttribute, value)) {
            result = false;
            continue;
        }
        if (value != m_sliders[i]) {
            m_sliders[i] = value;
            const uint32_t changed = static_cast<uint32_t>(i);
            post(NotificationManager::SliderChanged, &changed);
        }
    }

    const QDomElement gradient = stage.firstChildElement(QString::fromLatin1(GradientTag));
    GlimUtils::sARGB start = m_startColor;
    GlimUtils::sARGB end = m_endColor;
    if (gradient.isNull() || !readColor(gradient, StartAttribute, start))
        result = false;
    if (gradient.isNull() || !readColor(gradient, EndAttribute, end))
        result = false;
    if (start != m_startColor) {
        m_startColor = start;
        post(NotificationManager::StartColorChanged);
    }
    if (end != m_endColor) {
        m_endColor = end;
        post(NotificationManager::EndColorChanged);
    }
    return result;
}

bool SliderManager::save(ShowFile*, QDomElement& parent)
{
    QDomElement stage;
    if (!appendChild(parent, StageTag, stage))
        return false;

    bool result = true;
    for (int i = 0; i < SliderCount; ++i) {
        QDomElement element;
        if (!appendChild(stage, GlimUtils::sliderName(static_cast<EnumSliders>(i)), element)) {
            result = false;
            continue;
        }
        element.setAttribute(QString::fromLatin1(PercentAttribute),
                             QString::number(double(m_sliders[i]), 'f', FractionDigits));
    }
    QDomElement gradient;
    if (!appendChild(stage, GradientTag, gradient))
        return false;
    gradient.setAttribute(QString::fromLatin1(StartAttribute), colorText(m_startColor));
    gradient.setAttribute(QString::fromLatin1(EndAttribute), colorText(m_endColor));
    return result;
}
