#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

class QPainterPath;
class QPixmap;
class QScreen;

// Base of every popup: a frameless Qt popup shaped as a rounded panel with an
// optional arrow that points at an anchor rectangle. Each show places it on
// the allowed side of the anchor with the most room on the screen, shapes its
// mask and background and tells the subclass where its content goes
// (contentRectChanged). Every hide emits finished().
class PopupWindow : public QWidget
{
    Q_OBJECT

public:
    // Sides of the anchor the popup may take (allowed-sides mask).
    enum EnumSide : unsigned char
    {
        SideNone = 0,
        SideAbove = 1,
        SideLeft = 2,
        SideBelow = 4,
        SideRight = 8
    };
    // Popup edge that carries the arrow.
    enum EnumArrowSide
    {
        ArrowNone = 0,
        ArrowTop = 1,
        ArrowLeft = 2,
        ArrowBottom = 4,
        ArrowRight = 8
    };

    static constexpr int FrameMargin = 9;
    static constexpr int ArrowLength = 18;
    static constexpr int ArrowHalfWidth = 18;
    static constexpr int CornerRadius = 9;
    static constexpr int MinimumSize = 36;

    struct sArrow
    {
        int side = ArrowNone;
        QPoint tip;
    };

    PopupWindow(unsigned char allowedSides, QWidget* parent);
    ~PopupWindow() override;

    virtual QRect contentRect() const;
    // Global coordinates.
    virtual void setAnchorRect(const QRect& rect);
    // Places the popup beside `anchor` within the available area of `screen`
    // (the screen that holds the anchor's centre when null).
    virtual void placeBeside(QScreen* screen, const QRect& anchor, const QSize& size);
    virtual void updatePosition();
    virtual int centerOnAxis(bool vertical, const QRect& anchor, const QSize& size, const QRect& bounds);
    virtual int clampToRange(int position, int size, int minimum, int maximum);
    virtual void rebuildFrame();
    virtual void renderBackground(const QPainterPath& outline);
    virtual void setContentRect(const QRect& rect);

    QSize minimumSizeHint() const override;

    sArrow arrow() const { return m_arrow; }
    QRect anchorRect() const { return m_anchorRect; }
    unsigned char allowedSides() const { return m_allowedSides; }
    const QPixmap* background() const { return m_background; }

signals:
    void contentRectChanged();
    void finished();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    bool m_positioned = false;
    QRect m_contentRect;
    sArrow m_arrow;
    QPixmap* m_background = nullptr;
    unsigned char m_allowedSides;
    QRect m_anchorRect;

private:
    QRect parentGlobalRect() const;
    void centreOn(const QRect& area);
};
