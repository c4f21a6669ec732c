#pragma once

class QImage;
class QPixmap;

// How the plug-in host reaches the stage: its two viewports and textures made
// in its OpenGL context. Implemented by the main window and the stage panel,
// which forward to the stage.
//
// The texture parameters use the plain types that GLenum, GLint and GLuint
// stand for, so that this header pulls in no OpenGL header (GLEW must come
// before any gl.h where it is used).
class TouchPadClient
{
public:
    // The off-screen picture: pixel size and world extents.
    virtual void viewport(int& width, int& height, float& extentX, float& extentY) = 0;
    // The on-screen view, for the effects' overlays.
    virtual void overlayViewport(int& width, int& height, float& extentX, float& extentY) = 0;
    // 0 when no texture could be made (no stage).
    virtual unsigned int bindPixmapTexture(const QPixmap& pixmap, unsigned int target, int format) = 0;
    virtual unsigned int bindImageTexture(const QImage& image, unsigned int target, int format) = 0;
    virtual void deleteTexture(unsigned int texture) = 0;

protected:
    // Never deleted through this interface.
    ~TouchPadClient() = default;
};
