#pragma once

#include "ListPanel.h"

#include <cstddef>

class QMimeData;
class QPixmap;

// The effect column's list: one 80 px icon per loaded plug-in, in plug-in
// order, each item's value being the plug-in index. A tap reports the
// selected or deselected plug-in; pulling an icon sideways out of the column
// drags a SetEffect message to wherever it is dropped.
class EffectScrollPanel : public ListPanel
{
    Q_OBJECT

public:
    static constexpr int ItemSize = 80;

    explicit EffectScrollPanel(QWidget* parent);

    virtual void loadIcons();

signals:
    void loadPercentChanged(float percent);
    void itemSelected(size_t pluginIndex);
    void itemDeselected(size_t pluginIndex);

public slots:
    void onItemDragged(size_t position, const QPixmap* icon);
    void onItemActivated(size_t position);
    void onItemDeactivated(size_t position);

protected:
    // Runs the platform's drag loop with the payload, which it takes over;
    // tests replace it to capture what would be dropped.
    virtual void runDrag(QMimeData* data, const QPixmap* pixmap);
};
