#pragma once

class QImage;
class QPixmap;
class QString;

// What a plug-in may ask of the program that loaded it: files of its own folder
// and OpenGL textures made in the stage's context.
//
// The texture parameters use the plain types that GLenum, GLint and GLuint
// stand for, so that this header pulls in no OpenGL header (a source that uses
// GLEW must include it before any gl.h).
class EffectInterfaceCallback
{
public:
    // Absolute path of `name` inside the plug-in's folder, written to `path`
    // and returned; the file need not exist.
    virtual QString& filePath(const QString& name, QString& path) = 0;
    // A texture made from the picture in the stage's context; 0 when there is
    // no stage to make it in.
    virtual unsigned int bindPixmapTexture(const QPixmap& pixmap, unsigned int target, int format) = 0;
    virtual unsigned int bindImageTexture(const QImage& image, unsigned int target, int format) = 0;
    virtual void deleteTexture(unsigned int texture) = 0;

protected:
    // Never deleted through this interface.
    ~EffectInterfaceCallback() = default;
};
