#pragma once

#include "TouchPadOutput.h"

#include <QString>

#include <cstdint>

// The stage picture on a second top-level window (a projector or second
// screen), windowed or full screen. A switch icon in the bottom-right corner
// fades in while the mouse moves and out two seconds later. Closing the
// window switches the video output off.
class TouchPadVideoOutput : public TouchPadOutput
{
    Q_OBJECT

public:
    enum EnumMode { Windowed = 0, FullScreen = 1 };

    struct sIcon
    {
        unsigned int texture = 0;
        int width = 0;
        int height = 0;
        float vertices[8] = {};
    };

    TouchPadVideoOutput(const QString iconPaths[2], bool stayOnTop, const QGLFormat& format, QWidget* parent,
                        const QGLWidget* shareWidget);
    ~TouchPadVideoOutput() override;

    virtual void deleteIcons();
    virtual void requestMode(int mode);
    // Once per stage frame: advances the icon fade and repaints.
    virtual void fadeStep(int ms);
    virtual void setMode(int mode);
    virtual void showIcon();
    virtual void updateCursor();

    int mode() const { return m_mode; }
    std::uint8_t iconAlpha() const { return m_iconAlpha; }
    bool isIconShowing() const { return m_iconShowing; }
    // The icon offered in the current mode.
    const sIcon& currentIcon() const { return m_icons[m_mode == FullScreen ? 1 : 0]; }

protected:
    void initializeGL() override;
    void paintGL() override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void drawIcon();

    QString m_iconPaths[2];
    int m_mode = Windowed;
    bool m_iconShowing = false;
    std::uint8_t m_iconAlpha = 0;
    int m_showingTime = 0;
    // [0]: the full-screen icon, offered while windowed; [1]: the windowed one.
    sIcon m_icons[2];
};
