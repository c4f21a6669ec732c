#pragma once

#include <Qt>

class QMimeData;
class QObject;
class QPixmap;

// The platform's drag loop as the panels' drag sources start it: the
// payload moves, under the item's picture when there is one. The panels
// reach it through their own runDrag seam, which tests replace to capture
// the payload instead.
class DragLoop
{
public:
    // Takes the payload over; returns when the drop is done or cancelled.
    static Qt::DropAction run(QObject* source, QMimeData* data, const QPixmap* pixmap);
};
