/*
 * Keeps one layer's slider values and gradient colours and copies them to and from the "Stage"
 * element below a given parent. Sliders become child elements named by GlimUtils::sliderName(),
 * and both colours become attributes of one "Gradient" element. Loading applies whatever can be
 * read, even when other values are missing, and posts a notification for each value that differs;
 * the setters store without posting.
 */
#include "SliderManager.h"

#include <QDomDocument>
#include <QDomElement>

#include "Engine.h"

namespace {

const QLatin1String StageTag("Stage");
const QLatin1String GradientTag("Gradient");
const QLatin1String PercentAttribute("Percent");
const QLatin1String StartAttribute("Start");
const QLatin1String EndAttribute("End");
const int FractionDigits = 4;
// Shared by readColor() and colorText(); the two must agree, or a stored colour would come back as
// another one.
const int ColorBase = 16;

bool validIndex(EnumSliders index)
{
    return index >= 0 && index < SliderManager::SliderCount;
}

// A colour that cannot be read leaves `out` as it was.
bool readColor(const QDomElement& element, const QString& name, GlimUtils::sARGB& out)
{
    uint32_t value = 0;
    if (!GlimUtils::readUIntAttribute(element, name, value, ColorBase))
        return false;
    GlimUtils::uintToARGB(value, out);
    return true;
}

QString colorText(GlimUtils::sARGB color)
{
    uint32_t value = 0;
    GlimUtils::argbToUInt(color, value);
    // No prefix and no padding: the packed value 0x00FF8000 is stored as "ff8000".
    return QString::number(value, ColorBase);
}

void post(NotificationManager::EnumNotification code, const uint32_t* value = nullptr)
{
    // Without an engine nothing is posted, and load() still applies the values.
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
    const QDomElement stage = parent.firstChildElement(StageTag);
    // Without the element nothing changes and nothing is posted.
    if (stage.isNull())
        return false;

    bool result = true;
    for (int i = 0; i < SliderCount; ++i) {
        const EnumSliders index = static_cast<EnumSliders>(i);
        const QDomElement element = stage.firstChildElement(QString::fromLatin1(GlimUtils::sliderName(index)));
        float value = m_sliders[i];
        if (element.isNull() || !GlimUtils::readFloatAttribute(element, PercentAttribute, value)) {
            result = false;
            continue;
        }
        // The file holds four decimals, so loading a layer's own save can count as a change:
        // 0.33333 is stored as 0.3333, which differs.
        if (value != m_sliders[i]) {
            m_sliders[i] = value;
            const uint32_t changed = static_cast<uint32_t>(i);
            post(NotificationManager::SliderChanged, &changed);
        }
    }

    const QDomElement gradient = stage.firstChildElement(GradientTag);
    // Working copies start from the current colours, so one that cannot be read compares equal
    // below and posts nothing.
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
    // QDomDocument is a handle to shared data, so elements made through it belong to the parent's
    // own tree.
    QDomDocument document = parent.ownerDocument();
    QDomElement stage;
    if (!GlimUtils::appendChildElement(document, parent, StageTag, stage))
        return false;

    bool result = true;
    for (int i = 0; i < SliderCount; ++i) {
        QDomElement element;
        const QString tag = QString::fromLatin1(GlimUtils::sliderName(static_cast<EnumSliders>(i)));
        if (!GlimUtils::appendChildElement(document, stage, tag, element)) {
            // One slider that cannot be added does not keep the others from being saved, but the
            // result stays false.
            result = false;
            continue;
        }
        // Fixed notation with a point in any locale: 0.5 becomes "0.5000".
        element.setAttribute(PercentAttribute,
                             QString::number(double(m_sliders[i]), 'f', FractionDigits));
    }
    QDomElement gradient;
    if (!GlimUtils::appendChildElement(document, stage, GradientTag, gradient))
        return false;
    gradient.setAttribute(StartAttribute, colorText(m_startColor));
    gradient.setAttribute(EndAttribute, colorText(m_endColor));
    return result;
}
