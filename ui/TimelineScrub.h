#pragma once

#include "GlimWidget.h"

#include <QPixmap>

// The bar above the timeline: its handle shows the playhead, and dragging
// along it seeks. The handle never moves by itself; it follows the playhead
// x that comes back from the seek.
class TimelineScrub : public GlimWidget
{
    Q_OBJECT

public:
    static const QColor FillColor;
    static constexpr int HandleHalfWidth = 10;

    TimelineScrub(const QString& handlePath, QWidget* parent);

    virtual void setHandlePosition(int x);
    virtual void trackPointer(QMouseEvent* event);

    int handlePosition() const { return m_position; }
    int handleLeft() const { return m_handleLeft; }

signals:
    void scrubStarted();
    void scrubOffsetChanged(int playbackOffset);
    void scrubEnded();

public slots:
    void onPlaybackOffsetChanged(int playbackOffset);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_position = 0;
    QPixmap m_handle;
    int m_handleLeft = 0;
};
