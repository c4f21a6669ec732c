#pragma once

#include "FxProgram.h"
#include "Scene.h"

#include <QGLWidget>
#include <QString>

// The OpenGL widget base of the stage and of the video-output window: a
// widget that is also a Scene showing the captured picture, drawn through the
// contrast/brightness program when one is engaged.
class TouchPadOutput : public QGLWidget, public Scene
{
    Q_OBJECT

public:
    TouchPadOutput(const QGLFormat& format, QWidget* parent, const QGLWidget* shareWidget,
                   Qt::WindowFlags flags = Qt::WindowFlags());
    ~TouchPadOutput() override;

    virtual void closeOutput();
    // True when the contrast program was engaged (call endFX afterwards).
    virtual bool beginFX();
    virtual void endFX();
    virtual void setFXProgram(const FxProgram& program, int contrastLocation, int brightnessLocation,
                              int timeLocation);
    virtual void addTime(int ms);

    // The scene's layout (QWidget's layout() is never used: no Qt layouts).
    void layout() override { Scene::layout(); }

    // The widget's own size; the viewport the scene draws is set apart.
    int width() const override { return QGLWidget::width(); }
    int height() const override { return QGLWidget::height(); }

    // tan((c + 0.9999) x pi/4) above 0, c + 1 below: a flatter picture
    // towards -1, an ever steeper curve towards +1.
    static float contrastFactor(float contrast);

    const FxProgram& fxProgram() const { return m_contrastProgram; }
    float time() const { return m_time; }
    const QString& titleBase() const { return m_titleBase; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeGL(int width, int height) override;
    void paintGL() override;

    QString m_titleBase;
    bool m_allowClose = true;
    FxProgram m_contrastProgram;
    int m_contrastLocation = -1;
    int m_brightnessLocation = -1;
    int m_timeLocation = -1;
    float m_time = 0.0f;
};
