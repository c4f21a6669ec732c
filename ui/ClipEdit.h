#pragma once

#include "ClipThumbnail.h"
#include "GlimWidget.h"

#include <QRect>

// The trim editor: the whole clip drawn across the marker area and two
// markers that cut off its start and its end. The markers sit 20 px inward
// of the finger so that it does not hide them.
class ClipEdit : public GlimWidget
{
    Q_OBJECT

public:
    static constexpr int SideMargin = 20;
    static constexpr int FingerOffset = 20;
    static constexpr int MarkerLineWidth = 2;
    static const QColor IdleMarkerColor;
    static const QColor TrimShade;

    explicit ClipEdit(QWidget* parent = nullptr);

    virtual void setClip(int clipId);
    virtual void resetMarkers();
    virtual int clipId() const;
    virtual void renderClip();
    // In ms from the clip's start and from its end; 0 means no trim.
    virtual void trimRange(unsigned& trimStart, unsigned& trimEnd) const;
    virtual void toAbsolute(int& start, int& end) const;
    virtual void toRelative(int start, int end);
    virtual void moveMarker(const QPointF& pointer, int start, int end);
    virtual void trackPointer(const QPointF& pointer);

    QSize sizeHint() const override;
    QRect markerArea() const { return m_area; }
    float scale() const { return m_scale; }
    int trimStartOffset() const { return m_trimStart; }
    int trimEndOffset() const { return m_trimEnd; }
    bool isDraggingStart() const { return m_draggingStart; }
    const ClipThumbnail& image() const { return m_image; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_clipId = -1;
    ClipThumbnail m_image;
    QRect m_area;
    float m_scale = 0.0f;
    int m_trimStart = 0;
    int m_trimEnd = 0;
    bool m_draggingStart = false;
};
