#pragma once

#include "GlimWidget.h"
#include "Stopwatch.h"

#include <QPixmap>
#include <QPoint>
#include <QString>

#include <cstdint>

class QTimer;

// The program's push button: painted from up to four images (normal, hover,
// pressed, pulse glow) with an optional centred text. A press emits
// pressed(); the release emits clicked() when the pointer is still inside,
// otherwise released() - never both.
class GlimButton : public GlimWidget
{
    Q_OBJECT

public:
    enum EnumState
    {
        StateNormal = 0,
        StateHover = 1,
        StatePressed = 2,
        StatePulse = 3,
        StateCount = 4
    };

    // Period of the glow's repaint timer.
    static constexpr int PulseTickMs = 60;

    explicit GlimButton(QWidget* parent = nullptr);
    ~GlimButton() override;

    void setOpacity(float opacity) override;
    // A state outside StateNormal..StatePulse is ignored.
    virtual void setImage(int state, const QString& path, bool resizeToImage);
    virtual void setPressedOffset(const QPoint& offset);
    virtual void startPulse(bool restart, std::uint32_t periodMs);
    virtual void stopPulse(bool now);
    virtual void setPassMouseEvents(bool pass);
    virtual QString text() const;
    virtual void setText(const QString& text);
    virtual void finishMouseEvent(QEvent* event);

    // The glow reads time through this clock (tests step it).
    void setStopwatchClock(Stopwatch::Clock clock);
    bool isPulsing() const { return m_pulsing; }
    bool isPulseTimerRunning() const;
    std::uint32_t pulseElapsed() const { return m_pulseElapsed; }
    bool isDown() const { return m_pressed && m_hover; }

signals:
    void pressed();
    void released();
    void clicked();

public slots:
    void onPulseTimer();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    struct sImage
    {
        QPixmap* pixmap = nullptr;
        QPoint position;
    };

    float m_opacity = 1.0f;
    bool m_hover = false;
    bool m_pressed = false;
    bool m_passMouseEvents = false;
    QPoint m_pressedOffset;
    bool m_pulsing = false;
    std::uint32_t m_pulseElapsed = 0;
    std::uint32_t m_pulsePeriod = 0;
    Stopwatch m_pulseStopwatch;
    QTimer* m_pulseTimer = nullptr;
    sImage m_images[StateCount];
    QString m_text;

private:
    void setHover(bool hover);
    void setPressed(bool pressed);
};
