#pragma once

#include "GlimWidget.h"
#include "NotificationClient.h"

#include <cstddef>

class EffectScrollPanel;
class QPixmap;

// The column of effect icons at the window's right edge. Taps select layer
// 0's effect (the window turns them into commands); when the effect changes
// any other way the column follows without reporting the change back.
class EffectPanel : public GlimWidget, public NotificationClient
{
    Q_OBJECT

public:
    static constexpr int PanelWidth = 80;

    explicit EffectPanel(QWidget* parent);
    ~EffectPanel() override;

    void setOpacity(float opacity) override;
    virtual void loadIcons();

    void notify(const NotificationManager::NotificationMap& notifications) override;

    EffectScrollPanel* list() const { return m_list; }
    float opacity() const { return m_opacity; }

signals:
    void loadPercentChanged(float percent);
    void itemSelected(size_t pluginIndex);
    void itemDeselected(size_t pluginIndex);

public slots:
    void onLoadPercentChanged(float percent);
    void onItemSelected(size_t pluginIndex);
    void onItemDeselected(size_t pluginIndex);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    float m_opacity = 1.0f;
    QPixmap* m_background = nullptr;
    EffectScrollPanel* m_list = nullptr;
    bool m_forwardSelection = true;
};
