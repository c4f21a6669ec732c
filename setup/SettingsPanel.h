#pragma once

#include "GlimWidget.h"
#include "ImagePaths.h"
#include "NotificationClient.h"

class DropPopupFactory;
class GlimButton;
class PopupWindow;
class QPixmap;
class SettingsPopup;

// The settings button of the main window. A click opens the settings menu,
// whose requests the panel relays to the main window as five signals; the
// engine's notifications keep the open pages current. Clips or tracks
// dropped on the panel open the clip or track popup for exactly those items.
class SettingsPanel : public GlimWidget, public NotificationClient
{
    Q_OBJECT

public:
    // The menu and the popups for dropped items open left or right of the panel.
    static constexpr unsigned char PopupSides = 10;

    SettingsPanel(const sSettingsPanelImages& images, QWidget* parent);
    ~SettingsPanel() override;

    void setOpacity(float opacity) override;
    virtual void handleDrop(QEvent* event);

    void notify(const NotificationManager::NotificationMap& notifications) override;

    // The popups for dropped clips and tracks come from the timeline's side;
    // without a factory such drops are still taken but open nothing.
    void setDropPopupFactory(DropPopupFactory* factory);

    static QString aboutText();

    float opacity() const { return m_opacity; }
    GlimButton* settingsButton() const { return m_settingsButton; }
    SettingsPopup* settingsPopup() const { return m_settingsPopup; }
    PopupWindow* clipPopup() const { return m_clipPopup; }
    PopupWindow* trackPopup() const { return m_trackPopup; }

signals:
    void touchPadModeChanged(unsigned char mode);
    void videoOutputChanged(bool enabled);
    void newShow();
    void openShow();
    void saveShow();

public slots:
    void onSettingsButtonClicked();
    void onTouchPadModeChanged(unsigned char mode);
    void onVideoOutputChanged(bool enabled);
    void onNewShow();
    void onOpenShow();
    void onSaveShow();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    float m_opacity = 1.0f;
    GlimButton* m_settingsButton = nullptr;
    QPixmap* m_background = nullptr;
    SettingsPopup* m_settingsPopup = nullptr;
    sSettingsPopupImages m_popupImages;
    PopupWindow* m_clipPopup = nullptr;
    QString m_clipPopupImages[1];
    PopupWindow* m_trackPopup = nullptr;
    QString m_trackPopupImages[2];
    DropPopupFactory* m_dropPopupFactory = nullptr;
};
