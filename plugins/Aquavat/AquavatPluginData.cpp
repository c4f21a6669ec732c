#include "AquavatPluginData.h"

#include <GL/gl.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "EffectDispatcher.h"

namespace {
// Ripple interval, milliseconds, at Rate 1 and Rate 0.
constexpr unsigned int RippleIntervalFast = 20;
constexpr unsigned int RippleIntervalSlow = 100;
// Seconds between drops at Size 1 and Size 0.
constexpr float PourIntervalShort = 0.01f;
constexpr float PourIntervalLong = 0.1f;
// World units the level rises per sunk drop at Friction 1.
constexpr float RisePerDropMax = 0.25f;
constexpr float DropGravity = -1000.0f;
// Share of its height a ripple cell loses per step.
constexpr float RippleDamping = 0.02f;
// Splashes land in these grid columns; the surface follows grid column
// SurfaceColumn, rows SurfaceRow.. (one row per surface column boundary).
constexpr int SplashColumn = 20;
constexpr int SurfaceRow = 10;
constexpr int SurfaceColumn = 10;
// A splash's kernel starts this many rows into the grid at t = 0 and spans
// SplashRowSpan rows across the picture.
constexpr float SplashRowSpan = 100.0f;
constexpr float SplashRowOffset = 10.0f;
// World units per unit of ripple height.
constexpr float SurfaceScale = 0.01f;
// The surface is drawn in front of the drops (depth range -1..1).
constexpr float SurfaceDepth = 0.5f;

std::int16_t saturate16(int v)
{
    if (v > std::numeric_limits<std::int16_t>::max())
        return std::numeric_limits<std::int16_t>::max();
    if (v < std::numeric_limits<std::int16_t>::min())
        return std::numeric_limits<std::int16_t>::min();
    return static_cast<std::int16_t>(v);
}

void putColor(std::uint8_t* out, const std::uint8_t* rgba, float intensity)
{
    out[0] = rgba[0];
    out[1] = rgba[1];
    out[2] = rgba[2];
    out[3] = PluginMath::roundScaleByte(rgba[3], intensity);
}

PluginMath::sColor scaledColor(const std::uint8_t* rgba, float intensity)
{
    return PluginMath::sColor(PluginMath::roundScaleByte(rgba[3], intensity), rgba[0], rgba[1], rgba[2]);
}
} // namespace

AquavatPluginData::AquavatPluginData(float worldScale)
    : PluginBaseData(worldScale)
{
    buildKernel();
    m_emitter.setDrag(0.0f);
    m_emitter.setRotationRange(sFloatRange(-90.0f, 90.0f), sFloatRange(-90.0f, 90.0f));
    m_emitter.setSizeRange(sFloatRange(16.0f, 30.0f), sFloatRange(16.0f, 30.0f));
    m_emitter.setSpeedRange(sFloatRange(0.0f, 20.0f));
    m_emitter.setLifetimeRange(sFloatRange(2.0f, 2.0f));
    m_emitter.setForce(QVector2D(0.0f, DropGravity));
    m_emitter.setSpawnWidth(0.0f);
    m_emitter.setSpawnHeight(0.0f);
    m_emitter.init(DropCount, Emitter2D::ClientArrays);
    m_emitter.setTexture(EffectDispatcher::libraryTexture());
}

void AquavatPluginData::buildKernel()
{
    const int h = KernelHalf;
    for (int r = 0; r <= h; ++r) {
        for (int c = 0; c <= h; ++c) {
            const float dr = static_cast<float>(h - r);
            const float dc = static_cast<float>(h - c);
            const float d = std::sqrt(dr * dr + dc * dc);
            m_kernel[r][c] = d <= h ? static_cast<std::int16_t>((1.0f - d / h) * KernelPeak + 0.5f) : 0;
        }
        // Columns 6..9 repeat columns 5..2: the peak is two cells wide.
        for (int c = h + 1; c < KernelSize; ++c)
            m_kernel[r][c] = m_kernel[r][2 * h + 1 - c];
    }
    // And rows 6..9 repeat rows 5..2.
    for (int r = h + 1; r < KernelSize; ++r)
        std::memcpy(m_kernel[r], m_kernel[2 * h + 1 - r], sizeof(m_kernel[r]));
}

void AquavatPluginData::reset()
{
    std::memset(m_ripple, 0, sizeof(m_ripple));
    m_layoutDirty = true;
    m_pouring = false;
    m_emitter.clear();
    m_emitter.setEmitInterval(0.0f);
}

void AquavatPluginData::setViewport(int width, int height, float extentX, float extentY)
{
    PluginBaseData::setViewport(width, height, extentX, extentY);
    m_layoutDirty = true;
}

void AquavatPluginData::layoutWater()
{
    const float ex = viewport().extent.x();
    const float ey = viewport().extent.y();
    m_emitter.setLevel(-ey);
    const float w = 2.0f * ex / ColumnCount;
    for (int i = 0; i < ColumnCount; ++i) {
        const float left = -ex + i * w;
        const float right = left + w;
        float* v = m_vertices + i * 8;
        const float quad[8] = {left, -ey, right, -ey, right, -ey, left, -ey};
        std::memcpy(v, quad, sizeof(quad));
    }
    m_laidOut = true;
}

float AquavatPluginData::pourInterval()
{
    if (!m_pouring)
        return 0.0f;
    return viewport().extent.y() + FullMargin > m_emitter.level() ? m_pourInterval : 0.0f;
}

void AquavatPluginData::touch(const GlimUtils::sTouch* point)
{
    switch (point->state) {
    case GlimUtils::sTouch::Pressed:
        m_pouring = true;
        m_emitter.setEmitInterval(pourInterval());
        // The drops start above the finger.
        [[fallthrough]];
    case GlimUtils::sTouch::Moved: {
        QVector2D p;
        touchToWorld(point, p);
        m_emitter.body().position = QVector2D(p.x(), viewport().extent.y() + PourHeight);
        break;
    }
    case GlimUtils::sTouch::Released:
        m_pouring = false;
        m_emitter.setEmitInterval(pourInterval());
        break;
    default:
        break;
    }
}

int AquavatPluginData::setSlider(int index, float value)
{
    switch (index) {
    case SliderRate:
        m_emitter.setTimeScale(value);
        m_rippleInterval = PluginMath::lerpUInt(RippleIntervalFast, RippleIntervalSlow, 1.0f - value);
        break;
    case SliderSize:
        m_pourInterval = PluginMath::lerp(PourIntervalShort, PourIntervalLong, 1.0f - value);
        m_emitter.setEmitInterval(pourInterval());
        break;
    case SliderFriction:
        m_risePerDrop = PluginMath::lerp(0.0f, RisePerDropMax, value);
        break;
    default:
        break;
    }
    return PluginBaseData::setSlider(index, value);
}

void AquavatPluginData::splash(float t)
{
    const int base = static_cast<int>(SplashRowSpan * t + SplashRowOffset + 0.5f - KernelHalf);
    RippleBuffer& current = m_ripple[m_current];
    for (int i = 0; i < KernelSize; ++i) {
        const int row = base + i;
        if (row >= RippleRows)
            break;
        if (row < 0)
            continue;
        for (int j = 0; j < KernelSize; ++j) {
            std::int16_t& cell = current[row][SplashColumn + j];
            cell = saturate16(cell + m_kernel[i][j]);
        }
    }
}

void AquavatPluginData::rippleStep()
{
    RippleBuffer& a = m_ripple[m_current];
    m_current ^= 1;
    const RippleBuffer& b = m_ripple[m_current];
    for (int r = 1; r < RippleRows - 1; ++r) {
        for (int c = 1; c < RippleColumns - 1; ++c) {
            // In int, so that neither the sum nor the damping wraps; the cell
            // keeps the nearest value it can hold.
            const int next = ((b[r - 1][c] + b[r + 1][c] + b[r][c - 1] + b[r][c + 1]) >> 1) - a[r][c];
            const int damped = static_cast<int>(next - next * RippleDamping);
            a[r][c] = saturate16(damped);
        }
    }
}

void AquavatPluginData::update(int ms)
{
    if (m_layoutDirty) {
        layoutWater();
        m_layoutDirty = false;
    }
    if (!m_laidOut)
        return;

    m_emitter.addLevel(-SinkDepth);
    m_emitter.update(ms);
    m_emitter.addLevel(SinkDepth);
    int sunk = m_emitter.sunkCount();
    float sum = m_emitter.sunkSum();

    const float ex = viewport().extent.x();
    // Without an interval exactly one step runs per update, and no time is
    // kept for later: setting an interval must not release a backlog.
    if (m_rippleInterval == 0)
        m_rippleAccumulator = 0;
    else
        m_rippleAccumulator += static_cast<unsigned int>(ms);
    unsigned int steps = 0;
    while (m_rippleAccumulator >= m_rippleInterval) {
        if (sunk > 0) {
            const float mean = sum / sunk;
            if (-ex <= mean && mean <= ex) {
                m_emitter.addLevel(sunk * m_risePerDrop);
                m_emitter.setEmitInterval(pourInterval());
                splash(PluginMath::inverseLerp(-ex, ex, mean));
            }
            // One splash per update.
            sunk = 0;
            sum = 0.0f;
        }

        rippleStep();

        const RippleBuffer& b = m_ripple[m_current];
        const float level = m_emitter.level();
        for (int k = 0; k < ColumnCount; ++k) {
            float* v = m_vertices + k * 8;
            v[5] = b[SurfaceRow + k + 1][SurfaceColumn] * SurfaceScale + level;
            v[7] = b[SurfaceRow + k][SurfaceColumn] * SurfaceScale + level;
        }

        if (m_rippleInterval == 0)
            break;
        m_rippleAccumulator -= m_rippleInterval;
        // A step of hours (the host skipping far into a timeline segment)
        // would otherwise freeze the stage for minutes; the whole intervals
        // beyond the bound are dropped, the part of one is kept.
        if (++steps == MaxRippleSteps) {
            m_rippleAccumulator %= m_rippleInterval;
            break;
        }
    }
}

void AquavatPluginData::draw()
{
    applyMainViewport();
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (m_laidOut) {
        glPushMatrix();
        glTranslatef(0.0f, 0.0f, SurfaceDepth);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, m_vertices);
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, m_colors);
        glDrawArrays(GL_QUADS, 0, VertexCount);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        glPopMatrix();
    }
    m_emitter.draw();
    glDisable(GL_BLEND);
    glDepthFunc(GL_LESS);
    glDisable(GL_DEPTH_TEST);
}

void AquavatPluginData::onColorsChanged()
{
    const float i = intensity();
    for (int k = 0; k < ColumnCount; ++k) {
        std::uint8_t* c = m_colors + k * 16;
        putColor(c + 0, endColor(), i);
        putColor(c + 4, endColor(), i);
        putColor(c + 8, startColor(), i);
        putColor(c + 12, startColor(), i);
    }
    applyColors();
}

void AquavatPluginData::onIntensityChanged()
{
    const float i = intensity();
    const std::uint8_t endAlpha = PluginMath::roundScaleByte(endColor()[3], i);
    const std::uint8_t startAlpha = PluginMath::roundScaleByte(startColor()[3], i);
    for (int k = 0; k < ColumnCount; ++k) {
        std::uint8_t* c = m_colors + k * 16;
        c[3] = endAlpha;
        c[7] = endAlpha;
        c[11] = startAlpha;
        c[15] = startAlpha;
    }
    applyColors();
}

void AquavatPluginData::applyColors()
{
    const float i = intensity();
    const PluginMath::sColor start = scaledColor(startColor(), i);
    const PluginMath::sColor end = scaledColor(endColor(), i);
    m_emitter.setColorRange(start, end, start, end);
}
