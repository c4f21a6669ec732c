/*
 * Paints the scene, through the contrast/brightness program when either setting is non-zero.
 * paintGL brackets draw() with beginFX and endFX; beginFX reads the engine's settings, while the
 * program, its uniform locations and the running time must have come in through setFXProgram and
 * addTime. Without a program the scene is drawn directly.
 */
#include "TouchPadOutput.h"

#include "Engine.h"
#include "ShaderBuilder.h"

#include <QCloseEvent>

#include <cmath>

namespace {

constexpr float kContrastOffset = 0.9999f;
constexpr float kQuarterPi = 0.7853982f;
constexpr float kMsPerSecond = 1000.0f;

} // namespace

TouchPadOutput::TouchPadOutput(const QGLFormat& format, QWidget* parent, const QGLWidget* shareWidget,
                               Qt::WindowFlags flags)
    : QGLWidget(format, parent, shareWidget, flags)
{
}

TouchPadOutput::~TouchPadOutput() = default;

void TouchPadOutput::closeOutput()
{
    // close() runs closeEvent before it returns, and that refuses while the flag is false.
    m_allowClose = true;
    close();
}

float TouchPadOutput::contrastFactor(float contrast)
{
    if (contrast < 0.0f)
        return contrast + 1.0f;
    // At 0 this gives about 0.9998, meeting the 1 that the branch below approaches; at 1 the
    // offset keeps the angle just short of pi/2, so the result is about 12700 rather than a pole.
    return std::tan((contrast + kContrastOffset) * kQuarterPi);
}

bool TouchPadOutput::beginFX()
{
    Engine* engine = Engine::instance();
    if (!engine || m_contrastProgram.program == 0)
        return false;
    const FxSettings& fx = engine->effectManager()->fx();
    if (fx.contrast == 0.0f && fx.brightness == 0.0f)
        return false;
    ShaderBuilder::useProgram(m_contrastProgram.program);
    ShaderBuilder::setUniform(m_contrastLocation, contrastFactor(fx.contrast));
    ShaderBuilder::setUniform(m_brightnessLocation, fx.brightness);
    ShaderBuilder::setUniform(m_timeLocation, m_time);
    return true;
}

void TouchPadOutput::endFX()
{
    ShaderBuilder::useProgram(0);
}

void TouchPadOutput::setFXProgram(const FxProgram& program, int contrastLocation, int brightnessLocation,
                                  int timeLocation)
{
    m_contrastProgram = program;
    m_contrastLocation = contrastLocation;
    m_brightnessLocation = brightnessLocation;
    m_timeLocation = timeLocation;
}

void TouchPadOutput::addTime(int ms)
{
    m_time += float(ms) / kMsPerSecond;
}

void TouchPadOutput::closeEvent(QCloseEvent* event)
{
    if (m_allowClose)
        event->accept();
    else
        event->ignore();
}

void TouchPadOutput::resizeGL(int width, int height)
{
    if (!m_titleBase.isEmpty())
        setWindowTitle(QStringLiteral("%1 (%2 x %3)").arg(m_titleBase).arg(width).arg(height));
    setWidth(width);
    setHeight(height);
    // Last, so that a subclass's layout also finds the new size set.
    layout();
}

void TouchPadOutput::paintGL()
{
    const bool fx = beginFX();
    draw();
    if (fx)
        endFX();
}
