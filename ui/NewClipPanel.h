#pragma once

#include "GlimWidget.h"
#include "ImagePaths.h"

class QMimeData;
class QPixmap;

// The plus box: pulling its icon out of the panel drags an empty clip
// selection. The stage arms a new recording with it and the timeline makes a
// new track of it; the panel itself sends nothing.
class NewClipPanel : public GlimWidget
{
    Q_OBJECT

public:
    // How far the pointer must leave the panel before the drag starts.
    static constexpr int DragOutDistance = 20;

    // The record holds the plus picture's path.
    NewClipPanel(const sImagePath& image, QWidget* parent);
    ~NewClipPanel() override;

    void setOpacity(float opacity) override;

    const QPixmap* icon() const { return m_icon; }
    float opacity() const { return m_opacity; }

protected:
    // Runs the platform's drag loop with the payload, which it takes over;
    // tests replace it to capture what would be dropped.
    virtual void runDrag(QMimeData* data, const QPixmap* pixmap);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    float m_opacity = 1.0f;
    QPixmap* m_icon = nullptr;
    QPixmap* m_background = nullptr;
    // One drag per press, however far the pointer goes on moving afterwards.
    bool m_dragStarted = false;
};
