/*
 * Makes a widget's GL context current, then asks Qt which context really is current, because the
 * call itself returns no result.
 */
#include "WidgetContext.h"

#include <QGLContext>
#include <QGLWidget>
#include <QOpenGLContext>

bool WidgetContext::makeCurrent(QGLWidget& widget)
{
    const QGLContext* context = widget.context();
    if (!context || !context->isValid())
        return false;
    widget.makeCurrent();
    QOpenGLContext* own = context->contextHandle();
    QOpenGLContext* current = QOpenGLContext::currentContext();
    return own && current && (current == own || QOpenGLContext::areSharing(current, own));
}
