#pragma once

#include <QRect>
#include <QWidget>

// Base of every panel, popup content and control of the program. It adds a
// stored area rectangle and the one operation every painting class honours:
// an opacity with which the widget paints itself (the intro fades panels in
// through it and containers pass it on to their children).
class GlimWidget : public QWidget
{
    Q_OBJECT

public:
    explicit GlimWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    virtual void setAreaRect(const QRect& rect);
    virtual QRect areaRect() const;
    // Empty here: every class that paints overrides it.
    virtual void setOpacity(float opacity);
    virtual int status() const;

    // The main window keeps its normal (not maximized) geometry here and
    // reads and writes it directly.
    QRect m_areaRect;
};
