#pragma once

#include "ListPanel.h"

#include <QString>

class CommandMessage;
class QMimeData;

// The column of the show's clips, one picture per clip, from which clips are
// dragged to the timeline, the stage, the settings area or the trash.
class ClipScrollPanel : public ListPanel
{
    Q_OBJECT

public:
    static constexpr int ItemSize = 80;
    static const QColor SelectedLeft;
    static const QColor SelectedRight;

    explicit ClipScrollPanel(QWidget* parent = nullptr);

    virtual void setIconPath(const QString& path);
    virtual void rebuildItems();
    // The picture of one clip for the list; the plain clip icon when it
    // cannot be painted.
    QPixmap clipPicture(std::uint32_t clipId) const;

    // The drag seam: takes the mime data over and returns the drop's action.
    virtual Qt::DropAction runDrag(QMimeData* data, const QPixmap* pixmap);

public slots:
    void onItemDragged(size_t index, const QPixmap* icon);

private:
    QString m_iconPath;
};
