/*
 * Fits a captured picture into a viewport and draws it there. layout() turns the pixel sizes of
 * viewport and picture into half-sizes whose longer side is 1 and stores the fitted scale in the
 * texture; draw() projects those same units onto the viewport. Run layout() again after a size or
 * the texture changes, since draw() relies on the stored results.
 */
#include "Scene.h"

#include <GL/gl.h>

Scene::Scene() = default;

Scene::~Scene() = default;

void Scene::extentsOf(int width, int height, float& x, float& y)
{
    if (height < width) {
        x = 1.0f;
        y = width != 0 ? float(height) / float(width) : 0.0f;
    } else if (width < height) {
        x = height != 0 ? float(width) / float(height) : 0.0f;
        y = 1.0f;
    } else {
        x = 1.0f;
        y = 1.0f;
    }
}

void Scene::layout()
{
    extentsOf(m_width, m_height, m_extentX, m_extentY);
    m_quadScaleX = 1.0f;
    m_quadScaleY = 1.0f;
    const int tw = m_texture.width();
    const int th = m_texture.height();
    // An empty picture has no aspect to keep: left at scale 1 it draws
    // nothing (it has no tiles) and hands no NaN to the touch mapping.
    if (tw > 0 && th > 0) {
        if (th < tw)
            m_quadScaleY = float(th) / float(tw);
        else
            m_quadScaleX = float(tw) / float(th);
        if (keepAspect()) {
            // A 200 x 100 picture in a 100 x 200 viewport starts at scale 1 x 0.5 with extents 0.5
            // x 1; width is the tight side, so the scale becomes 0.5 x 0.25.
            if (m_extentX < m_quadScaleX) {
                m_quadScaleY *= m_extentX / m_quadScaleX;
                m_quadScaleX = m_extentX;
            } else if (m_extentY < m_quadScaleY) {
                m_quadScaleX *= m_extentY / m_quadScaleY;
                m_quadScaleY = m_extentY;
            }
        }
    }
    m_texture.setScale(m_quadScaleX, m_quadScaleY);
}

void Scene::draw()
{
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport(0, 0, m_width, m_height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-m_extentX, m_extentX, -m_extentY, m_extentY, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    m_texture.drawScaled();
}

void Scene::drawOutline()
{
    m_texture.drawOutline();
}

void Scene::copyTextureFrom(const OffscreenTexture& texture)
{
    m_texture.assign(texture);
}

void Scene::textureScale(float& x, float& y) const
{
    const float sx = m_texture.scaleX();
    const float sy = m_texture.scaleY();
    // Continuing that example, 1 / 0.25 gives y = 4.
    x = sx != 0.0f ? m_extentX / sx : 0.0f;
    y = sy != 0.0f ? m_extentY / sy : 0.0f;
}
