/*
 * Provides the common base of an effect instance: viewports, the two colours and the intensity,
 * with empty defaults for what an effect may leave out. Setters store the new value first and then
 * call a change hook, so an override of the hook already reads the new state. Before drawing, an
 * effect applies one of the two stored viewports, which sets up a projection centred on the
 * origin.
 */
#include "PluginBaseData.h"

#include "PluginMath.h"

#include <GL/gl.h>

namespace {
// Positions in the stored colour arrays. faded() reads the same layout with plain indices, so the
// two have to change together.
enum ColorByte { Red = 0, Green = 1, Blue = 2, Alpha = 3 };
} // namespace

PluginBaseData::PluginBaseData(float worldScale)
    : m_worldScale(worldScale)
{
}

PluginBaseData::~PluginBaseData() = default;

void PluginBaseData::reset()
{
}

void PluginBaseData::setViewport(int width, int height, float extentX, float extentY)
{
    makeViewport(width, height, extentX, extentY, m_viewport);
}

void PluginBaseData::setOverlayViewport(int width, int height, float extentX, float extentY)
{
    makeViewport(width, height, extentX, extentY, m_overlayViewport);
}

void PluginBaseData::update(int)
{
}

void PluginBaseData::draw()
{
}

void PluginBaseData::drawOverlay()
{
}

void PluginBaseData::touch(const GlimUtils::sTouch*)
{
}

// Only the intensity is kept here. Other indices change nothing and, like the intensity's, are
// returned as they came, so an effect with more sliders has to override this.
int PluginBaseData::setSlider(int index, float value)
{
    if (index == IntensitySlider) {
        m_intensity = value;
        onIntensityChanged();
    }
    return index;
}

void PluginBaseData::setStartColor(std::uint8_t alpha, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    storeColor(alpha, red, green, blue, m_startColor);
    onColorsChanged();
}

void PluginBaseData::setEndColor(std::uint8_t alpha, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    storeColor(alpha, red, green, blue, m_endColor);
    onColorsChanged();
}

void PluginBaseData::onColorsChanged()
{
}

void PluginBaseData::onIntensityChanged()
{
}

// Replaces the projection but leaves the modelview matrix as it is. An extent of 100 by 50 shows x
// from -100 to 100 and y from -50 to 50.
void PluginBaseData::applyViewport(const sViewport* viewport)
{
    glViewport(0, 0, viewport->width, viewport->height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-viewport->extent.x(), viewport->extent.x(), -viewport->extent.y(), viewport->extent.y(), m_zNear,
            m_zFar);
    // Leaves modelview selected, so that the matrix calls in Particle2D::draw() do not act on the
    // projection.
    glMatrixMode(GL_MODELVIEW);
}

void PluginBaseData::applyMainViewport()
{
    applyViewport(&m_viewport);
}

void PluginBaseData::applyOverlayViewport()
{
    applyViewport(&m_overlayViewport);
}

void PluginBaseData::makeViewport(int width, int height, float extentX, float extentY, sViewport& out)
{
    out.width = width;
    out.height = height;
    // Extents come in relative to the world scale: 0.5 with a scale of 100 is stored as 50. The
    // pixel size is not scaled.
    out.extent = QVector2D(extentX * m_worldScale, extentY * m_worldScale);
}

void PluginBaseData::storeColor(std::uint8_t alpha, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                                std::uint8_t out[4])
{
    // The arguments come alpha first, but the bytes are stored with alpha last.
    out[Red] = red;
    out[Green] = green;
    out[Blue] = blue;
    out[Alpha] = alpha;
}

// Multiplies by the extents of the main viewport, not the overlay, so setViewport() has to come
// first. A touch x of 0.5 with an extent of 100 lands at 50. The point must not be null.
void PluginBaseData::touchToWorld(const GlimUtils::sTouch* point, QVector2D& out)
{
    out = QVector2D(point->x * m_viewport.extent.x(), point->y * m_viewport.extent.y());
}

namespace {

// Stored colours are red, green, blue, alpha.
GlimUtils::sARGB faded(const std::uint8_t color[4], float intensity)
{
    // Intensity scales only the alpha; red, green and blue pass through unchanged. The order
    // changes back to alpha first for sARGB.
    return GlimUtils::sARGB(PluginMath::scaleByte(color[3], intensity), color[0], color[1], color[2]);
}

} // namespace

// Computed from the stored colour on each call, so the intensity never alters m_startColor itself
// and repeated calls do not fade it further.
GlimUtils::sARGB PluginBaseData::fadedStartColor() const
{
    return faded(m_startColor, m_intensity);
}

GlimUtils::sARGB PluginBaseData::fadedEndColor() const
{
    return faded(m_endColor, m_intensity);
}
