#pragma once

// Small helpers shared by the widget tests: a stepped clock, image files
// written on the fly, synthetic mouse events and pixel read-back.

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

namespace widgettest {

// A clock the test moves by hand.
struct SteppedClock
{
    std::shared_ptr<std::uint32_t> now = std::make_shared<std::uint32_t>(0);
    std::function<std::uint32_t()> clock() const
    {
        auto n = now;
        return [n] { return *n; };
    }
    void step(std::uint32_t ms) { *now += ms; }
    void set(std::uint32_t ms) { *now = ms; }
};

// Writes a PNG of `size` filled with `fill`, with an optional inner
// rectangle of `mark`, and returns its path inside `dir`.
inline QString writeImage(const QTemporaryDir& dir, const QString& name, const QSize& size,
                          const QColor& fill, const QRect& markRect = QRect(),
                          const QColor& mark = QColor())
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(fill);
    if (markRect.isValid()) {
        QPainter p(&image);
        p.fillRect(markRect, mark);
    }
    const QString path = dir.filePath(name);
    image.save(path);
    return path;
}

// The widget painted alone over transparency (no window background).
inline QImage render(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image.convertToFormat(QImage::Format_ARGB32);
}

inline void sendMouse(QWidget& widget, QEvent::Type type, const QPoint& pos,
                      Qt::MouseButton button = Qt::LeftButton)
{
    // A move carries the held button in `buttons` only; a release no longer
    // holds it.
    const Qt::MouseButton changed = type == QEvent::MouseMove ? Qt::NoButton : button;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(pos), QPointF(widget.mapToGlobal(pos)), changed, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

inline void sendEnterLeave(QWidget& widget, QEvent::Type type)
{
    QEvent event(type);
    QApplication::sendEvent(&widget, &event);
}

} // namespace widgettest
