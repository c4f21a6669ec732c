#pragma once

#include "GlimWidget.h"
#include "ImagePaths.h"
#include "NotificationClient.h"

class ActivityIndicator;
class GlimButton;

// The frameless main window's title strip: minimize, maximize and quit at its
// right end, the external-control activity lamp at its left end (shown only
// while rig or OSC input is configured). A double click maximizes.
class WindowBar : public GlimWidget, public NotificationClient
{
    Q_OBJECT

public:
    WindowBar(const sWindowBarImages& images, QWidget* parent);

    virtual void blinkActivity();
    void notify(const NotificationManager::NotificationMap& notifications) override;

    GlimButton* minimizeButton() const { return m_minimizeButton; }
    GlimButton* maximizeButton() const { return m_maximizeButton; }
    GlimButton* quitButton() const { return m_quitButton; }
    ActivityIndicator* activityIndicator() const { return m_activityIndicator; }

signals:
    void MinimizeClicked();
    void MaximizeClicked();
    void QuitClicked();

public slots:
    void onMinimizeClicked();
    void onMaximizeClicked();
    void onQuitClicked();

protected:
    // Whether rig or OSC input is configured; false without an engine.
    virtual bool isInputActive() const;
    // Shows the lamp exactly while input is configured.
    void updateIndicatorVisibility();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    GlimButton* m_minimizeButton = nullptr;
    GlimButton* m_maximizeButton = nullptr;
    GlimButton* m_quitButton = nullptr;
    ActivityIndicator* m_activityIndicator = nullptr;
};
