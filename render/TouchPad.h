#pragma once

#include "EngineFrameSink.h"
#include "FxProgram.h"
#include "Scene.h"
#include "Stopwatch.h"
#include "TouchPadImagePaths.h"
#include "TouchPadOutput.h"

#include <QGLContext>
#include <QPointer>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

class CommandMessage;
class DigitsGL;
class FrameSink;
class QDropEvent;
class QTimer;
class QTouchEvent;
class TouchPadVideoOutput;

// The stage: the OpenGL widget that owns the program's frame loop. Each timer
// tick is one frame: the previous picture is fed back through the FX
// transform, the effects draw the new one off screen, it is captured into
// tiles, a patch-sized copy goes through the contrast/brightness program and
// is read back for the rig, and the picture is shown fitted to the view with
// the lamp outlines and the effects' overlays. It also hosts the plug-ins'
// textures and turns touches, mouse and drops into commands. GUI thread only.
class TouchPad : public TouchPadOutput
{
    Q_OBJECT

public:
    // Vertex and texture-coordinate floats of the frames-per-second counter.
    static constexpr unsigned int FpsDigits = 3;
    static constexpr unsigned int FpsArrayFloats = 24;

    TouchPad(const TouchPadImagePaths& paths, const QGLFormat& format, QWidget* parent = nullptr);
    ~TouchPad() override;

    virtual void releaseGL();
    virtual void closeVideoOutput();
    // Not 0: a recording is armed or running, dropped clips are refused.
    virtual void setMode(int mode);
    virtual void renderGeometry(int& width, int& height, float& extentX, float& extentY) const;
    virtual void viewGeometry(int& width, int& height, float& extentX, float& extentY) const;
    virtual void updateOutputScene();
    virtual void updateVideoOutputVisibility();
    virtual void updateOffscreenSize();
    virtual void resizeToAspect(const QSize& size);
    virtual unsigned int bindPixmap(const QPixmap& pixmap, unsigned int target, int format);
    virtual unsigned int bindImage(const QImage& image, unsigned int target, int format);
    virtual void setShowOutline(bool show);
    virtual void stagePointF(const QPointF& point, float& x, float& y) const;
    virtual void stagePoint(const QPoint& point, float& x, float& y) const;
    virtual bool touchState(Qt::TouchPointState state, std::uint8_t& out) const;
    virtual void dropCommand(QDropEvent* event);
    virtual void rebuildCapture();
    virtual void setupShaders();
    virtual void rebuildOverlay();

    // Makes the stage's context current first: plug-ins release textures
    // from anywhere on the GUI thread, the last ones when the engine goes
    // at exit, when the stage may have lost its window already.
    void deleteTexture(unsigned int texture);

    void layout() override;

    // One side of the off-screen picture within 1 and what the driver can
    // hold as a texture and draw as a viewport (limits of 0 are unknown).
    static int clampRenderSide(int side, int maxTextureSize, int maxViewportSide);

    // 1 - sqrt(0.5 x blur + 0.5), never the root of a negative number.
    static float blurUniform(float blur);

    // The read-back goes here instead of the engine's rig output.
    void setFrameSink(FrameSink* sink);
    // Both stopwatches (frame laps and the counter) read this clock.
    void setClock(const Stopwatch::Clock& clock);
    static std::uint16_t frameInterval();

    int mode() const { return m_mode; }
    TouchPadVideoOutput* videoOutput() const { return m_video; }
    bool isCaptured() const { return m_captured; }
    unsigned int framesPerSecond() const { return m_fps; }
    const FxProgram& blurProgram() const { return m_blurProgram; }
    int blurLocation() const { return m_blurLocation; }
    const Scene& outputScene() const { return m_outputScene; }
    std::size_t readBackSize() const { return m_readBackSize; }
    int outlineVertexCount() const { return m_outlineVertexCount; }
    const float* outlineVertices() const { return m_outlineVertices.data(); }
    void stageExtents(float& x, float& y) const;

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;

    // Every command the stage makes goes through here (the engine's command
    // processor, which takes the message over).
    virtual void sendCommand(CommandMessage* message);

private slots:
    void onTimer();

private:
    void sendTouch(std::uint8_t id, std::uint8_t state, float x, float y);
    void mouseTouch(QMouseEvent* event, std::uint8_t state);
    void handleTouchEvent(QTouchEvent* event);
    bool touchIdentifier(int qtId, std::uint8_t& id);
    void drawFeedback();
    void readBack();
    void drawLampOutlines();
    void drawFps();
    void freeReadBack();
    void clampRenderSize();

    QTimer* m_timer = nullptr;
    Stopwatch m_frameStopwatch;
    int m_mode = 0;
    int m_renderWidth = 0;
    int m_renderHeight = 0;
    int m_tileWidth = 0;
    int m_tileHeight = 0;
    float m_renderExtentX = 0.0f;
    float m_renderExtentY = 0.0f;
    float m_overlayExtentX = 0.0f;
    float m_overlayExtentY = 0.0f;
    float m_stageExtentX = 0.0f;
    float m_stageExtentY = 0.0f;
    TouchPadVideoOutput* m_video = nullptr;
    // A closed video window waiting for its deferred deletion; it shares
    // this stage's GL objects, so it must not outlive the stage.
    QPointer<TouchPadVideoOutput> m_closedVideo;
    bool m_captured = false;
    QString m_digitsPath;
    Stopwatch m_fpsStopwatch;
    unsigned int m_frameCount = 0;
    unsigned int m_fps = 0;
    DigitsGL* m_digits = nullptr;
    float* m_digitVertices = nullptr;
    float* m_digitTexCoords = nullptr;
    bool m_showOverlay = true;
    std::vector<float> m_outlineVertices;
    int m_outlineVertexCount = 0;
    Scene m_outputScene;
    unsigned char* m_readBack = nullptr;
    std::size_t m_readBackSize = 0;
    bool m_readBackRefusedReported = false;
    bool m_glReady = false;
    QGLContext::BindOptions m_bindOptions;
    int m_captureFilter = 0;
    FxProgram m_blurProgram;
    int m_blurLocation = -1;
    QString m_vertexShaderPath;
    QString m_fragmentShaderPath;
    bool m_showOutline = false;

    // GL limits, known once the context exists (0 before).
    int m_maxTextureSize = 0;
    int m_maxViewportWidth = 0;
    int m_maxViewportHeight = 0;

    EngineFrameSink m_engineSink;
    FrameSink* m_sink = &m_engineSink;

    // The finger that began a touch sequence is touch 0; the others take
    // identifiers 1..255 that are in use by no other finger.
    int m_primaryTouch = -1;
    std::map<int, std::uint8_t> m_touchIds;

    static std::uint16_t s_frameInterval;
    static bool s_frameIntervalRead;
};
