/*
 * Stores an area rectangle without applying it to the widget's geometry, and supplies neutral
 * defaults for subclasses.
 */
#include "GlimWidget.h"

GlimWidget::GlimWidget(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {}

void GlimWidget::setAreaRect(const QRect& rect)
{
    m_areaRect = rect;
}

QRect GlimWidget::areaRect() const
{
    return m_areaRect;
}

void GlimWidget::setOpacity(float)
{
}

int GlimWidget::status() const
{
    return 0;
}
