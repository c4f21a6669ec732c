#include "DragLoop.h"

#include <QDrag>
#include <QMimeData>
#include <QPixmap>

Qt::DropAction DragLoop::run(QObject* source, QMimeData* data, const QPixmap* pixmap)
{
    QDrag* drag = new QDrag(source);
    drag->setMimeData(data);
    if (pixmap)
        drag->setPixmap(*pixmap);
    // Qt disposes of the drag object when the drop is done or cancelled.
    return drag->exec(Qt::MoveAction);
}
