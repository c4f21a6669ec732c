/*
 * Declares the container that lays out the scrub bar and the timeline, forwards settings to them
 * and owns the pixmap painted behind the timeline.
 */
#pragma once

#include "GlimWidget.h"
#include "ImagePaths.h"
#include "NotificationClient.h"

#include <QPixmap>

class TimelineScrollPanel;
class TimelineScrub;

// The timeline area of the main window: the scrub bar on top and the
// scrolling timeline below it over a painted background with the logo.
class TimelinePanel : public GlimWidget, public NotificationClient
{
    Q_OBJECT

public:
    static constexpr int ScrubHeight = 20;
    static constexpr int ScrollTop = 21;
    // At a panel height of 200 the scroll panel gets 178 pixels, from y 21 to 198, which leaves
    // one row free above it and one below.
    static constexpr int ScrollHeightLoss = 22;
    static constexpr int LogoRightMargin = 12;
    static const QColor BackgroundTop;
    static const QColor BackgroundBottom;

    TimelinePanel(const sTimelinePanelImages& images, QWidget* parent);
    ~TimelinePanel() override;

    void setOpacity(float opacity) override;
    virtual void setTimelineScale(float scale);
    void notify(const NotificationManager::NotificationMap& notifications) override;

    TimelineScrub* scrub() const { return m_scrub; }
    TimelineScrollPanel* scrollPanel() const { return m_scrollPanel; }
    const QPixmap* background() const { return m_background; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    float m_opacity = 1.0f;
    QPixmap m_logo;
    // Null until the first resize and after one whose image could not be made. resizeEvent()
    // replaces it and the destructor deletes it.
    QPixmap* m_background = nullptr;
    TimelineScrub* m_scrub = nullptr;
    TimelineScrollPanel* m_scrollPanel = nullptr;
};
