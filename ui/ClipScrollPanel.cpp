/*
 * Lists the registered clips as painted pictures and lets them be dragged out as a command.
 * rebuildItems() throws the list away and makes it anew from the registry, calling clipPicture()
 * for each clip and storing the clip id as the item's value. onItemDragged() turns those values
 * back into ids, wraps them in mime data and runs the drag.
 */
#include "ClipScrollPanel.h"

#include "Clip.h"
#include "ClipManager.h"
#include "ClipPluginEvent.h"
#include "CommandMessage.h"
#include "DragLoop.h"
#include "Engine.h"
#include "PaintedPixmaps.h"
#include "PluginManager.h"

#include <QImage>
#include <QLinearGradient>
#include <QMimeData>
#include <QPainter>

#include <memory>
#include <vector>

const QColor ClipScrollPanel::SelectedLeft(123, 100, 18);
const QColor ClipScrollPanel::SelectedRight(214, 171, 30);

namespace {
const QRect ColorBarRect(4, 30, 56, 22);
// Lies 1 px inside the colour bar on each side; the gloss covers the bar's upper half, 11 of 22
// px.
const QRect IconArea(5, 31, 54, 20);
const QRect GlossRect(4, 30, 56, 11);
const QColor GlossColor(255, 255, 255, 32);
constexpr int BarDarkening = 200;
constexpr int IconHeight = 20;
constexpr int NoClip = -1;
}

ClipScrollPanel::ClipScrollPanel(QWidget* parent) : ListPanel(Vertical, 1, ItemSize, parent)
{
    std::unique_ptr<QPixmap> selected(
        createHorizontalGradientPixmap(SelectedLeft, SelectedRight, QSize(ItemSize, ItemSize)));
    if (selected)
        setSelectedImage(*selected);
    connect(this, &ListPanel::itemDragged, this, &ClipScrollPanel::onItemDragged);
}

void ClipScrollPanel::setIconPath(const QString& path)
{
    // Pictures already in the list keep the old icon until rebuildItems() runs.
    m_iconPath = path;
}

// Builds from back to front: base icon, colour bar, plugin icon, gloss. An unknown clip or a
// failed canvas gets the base icon as it is.
QPixmap ClipScrollPanel::clipPicture(std::uint32_t clipId) const
{
    const QPixmap icon(m_iconPath);
    EffectManagerWithCommandInterface* manager = Engine::instance()->effectManager();
    const Clip* clip = manager->clipManager().clipById(clipId);
    if (!clip || icon.isNull())
        return icon;
    QImage image(icon.size(), QImage::Format_ARGB32);
    if (image.isNull())
        return icon;
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (!painter.isActive())
        return icon;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawPixmap(0, 0, icon);
    // fromRgba() keeps the alpha, so a colour with alpha 0 leaves the bar unseen.
    const QColor color = QColor::fromRgba(clip->color());
    QLinearGradient gradient(ColorBarRect.topLeft(), ColorBarRect.bottomLeft());
    gradient.setColorAt(0, color);
    gradient.setColorAt(1, color.darker(BarDarkening));
    painter.fillRect(ColorBarRect, gradient);
    const ClipPluginEvent* plugin = clip->pluginEvent();
    const QPixmap* pluginIcon = plugin ? manager->pluginManager().pluginIcon(std::uint32_t(plugin->pluginIndex()))
                                       : nullptr;
    if (pluginIcon && pluginIcon->width() > 0 && pluginIcon->height() > 0) {
        QPixmap shown = *pluginIcon;
        if (shown.height() > IconHeight) {
            // Keeps the proportions and rounds to the nearest pixel: 64 x 48 becomes 27 x 20,
            // since 26.67 + 0.5 truncates to 27. Its right edge then meets that of IconArea, as it
            // is drawn from x = 5 + 54 - 27 = 32.
            const int width = int(double(shown.width()) * IconHeight / shown.height() + 0.5);
            shown = shown.scaled(width, IconHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        painter.drawPixmap(IconArea.left() + IconArea.width() - shown.width(), IconArea.top(), shown);
    }
    painter.fillRect(GlossRect, GlossColor);
    painter.end();
    return QPixmap::fromImage(image);
}

void ClipScrollPanel::rebuildItems()
{
    clear();
    const IdRegistry<Clip>& clips = Engine::instance()->effectManager()->clipManager().registry();
    if (clips.begin() == clips.end())
        return;
    for (const auto& entry : clips) {
        const QPixmap picture = clipPicture(entry.first);
        // A base icon that failed to load still yields an item, without a picture.
        addItem(picture.isNull() ? nullptr : &picture, int(entry.first), true, false);
    }
    relayout();
}

Qt::DropAction ClipScrollPanel::runDrag(QMimeData* data, const QPixmap* pixmap)
{
    return DragLoop::run(this, data, pixmap);
}

void ClipScrollPanel::onItemDragged(size_t index, const QPixmap* icon)
{
    if (index >= items().size())
        return;
    std::vector<std::uint32_t> ids;
    const sItem& dragged = items()[index];
    // A selected item comes in through the loop below, so adding it here would list it twice. With
    // 3 and 5 selected in that order, dragging clip 9 gives 9, 3, 5 and dragging clip 5 gives 3,
    // 5.
    if (!dragged.selected && dragged.value != NoClip)
        ids.push_back(std::uint32_t(dragged.value));
    for (size_t selected : selection()) {
        if (selected < items().size() && items()[selected].value != NoClip)
            ids.push_back(std::uint32_t(items()[selected].value));
    }
    const CommandMessage::sIdList list(ids.data(), std::uint32_t(ids.size()));
    QMimeData* data = commandToMimeData(CommandMessage::createClipSelection(list));
    if (data) {
        // The picture may go with a rebuild of the list during the drag.
        const QPixmap picture = icon ? *icon : QPixmap();
        // The index is tested again because the list may have shrunk while the drag ran.
        if (runDrag(data, icon ? &picture : nullptr) == Qt::MoveAction && index < items().size())
            setItemSelected(int(index), true);
    }
    settle();
}
