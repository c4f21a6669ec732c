/*
 * Fills a vertical list with plug-in icons and translates list positions into plug-in indexes.
 * Taps leave as signals carrying the item's value, while a drag wraps that value in a SetEffect
 * command and runs the drag loop.
 */
#include "EffectScrollPanel.h"

#include "CommandMessage.h"
#include "DragLoop.h"
#include "EffectPlugin.h"
#include "Engine.h"
#include "PaintedPixmaps.h"
#include "PluginManager.h"

#include <QMimeData>
#include <QPixmap>

namespace {

const QColor SelectedLeft(214, 171, 30);
const QColor SelectedRight(123, 100, 18);

} // namespace

EffectScrollPanel::EffectScrollPanel(QWidget* parent)
    : ListPanel(Vertical, 0, ItemSize, parent)
{
    // setSelectedImage is handed a reference, so the heap pixmap is still deleted here.
    if (QPixmap* selected = createHorizontalGradientPixmap(SelectedLeft, SelectedRight, QSize(ItemSize, ItemSize))) {
        setSelectedImage(*selected);
        delete selected;
    }
    connect(this, &ListPanel::itemDragged, this, &EffectScrollPanel::onItemDragged);
    connect(this, &ListPanel::itemActivated, this, &EffectScrollPanel::onItemActivated);
    connect(this, &ListPanel::itemDeactivated, this, &EffectScrollPanel::onItemDeactivated);
}

void EffectScrollPanel::loadIcons()
{
    // Emptying the list first lets icons be loaded again without doubling the items.
    clear();
    Engine* engine = Engine::instance();
    if (engine) {
        const std::vector<EffectPlugin*>& plugins = engine->effectManager()->pluginManager().plugins();
        const size_t count = plugins.size();
        for (size_t i = 0; i < count; ++i) {
            // A plug-in that failed to load keeps its place, so positions stay plug-in indexes.
            const EffectPlugin* plugin = plugins[i];
            addItem(plugin ? plugin->icon() : nullptr, int(i), true, false);
            // Counts finished icons, so the last one reports exactly 1: the third of four gives
            // 0.75.
            emit loadPercentChanged(float(i + 1) / float(count));
        }
    }
    relayout();
}

void EffectScrollPanel::onItemActivated(size_t position)
{
    if (sItem* it = item(int(position)))
        emit itemSelected(size_t(it->value));
}

void EffectScrollPanel::onItemDeactivated(size_t position)
{
    if (sItem* it = item(int(position)))
        emit itemDeselected(size_t(it->value));
}

void EffectScrollPanel::onItemDragged(size_t position, const QPixmap* icon)
{
    sItem* it = item(int(position));
    if (!it)
        return;
    // The mime data passes to runDrag; settle() follows only after the drag has returned.
    runDrag(commandToMimeData(CommandMessage::createSetEffectIndex(it->value)), icon);
    settle();
}

void EffectScrollPanel::runDrag(QMimeData* data, const QPixmap* pixmap)
{
    if (data)
        DragLoop::run(this, data, pixmap);
}
