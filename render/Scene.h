#pragma once

#include "OffscreenTexture.h"

// A viewport of a given pixel size that shows a captured picture fitted into
// it, keeping the picture's aspect (black bars in the other direction).
class Scene
{
public:
    Scene();
    virtual ~Scene();

    virtual void layout();
    virtual void draw();
    virtual void drawOutline();
    virtual void copyTextureFrom(const OffscreenTexture& texture);
    virtual bool keepAspect() const { return true; }
    virtual int width() const { return m_width; }
    virtual void setWidth(int width) { m_width = width; }
    virtual int height() const { return m_height; }
    virtual void setHeight(int height) { m_height = height; }
    // The half-size of the viewport measured in the picture's own units.
    virtual void textureScale(float& x, float& y) const;

    // Half-size of a w x h area with its longer side 1; a zero divisor gives 0.
    static void extentsOf(int width, int height, float& x, float& y);

    OffscreenTexture& texture() { return m_texture; }
    const OffscreenTexture& texture() const { return m_texture; }
    float quadScaleX() const { return m_quadScaleX; }
    float quadScaleY() const { return m_quadScaleY; }
    float extentX() const { return m_extentX; }
    float extentY() const { return m_extentY; }

protected:
    // The viewport size draw() and layout() use; width() and height() may
    // report something else in subclasses that are widgets.
    int m_width = 0;
    int m_height = 0;
    float m_quadScaleX = 1.0f;
    float m_quadScaleY = 1.0f;
    float m_extentX = 1.0f;
    float m_extentY = 1.0f;
    OffscreenTexture m_texture;
};
