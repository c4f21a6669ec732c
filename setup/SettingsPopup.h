#pragma once

#include "ImagePaths.h"
#include "PopupWindow.h"

class SettingsPopupContent;

// The settings menu as a popup beside the settings panel. The show requests
// close the menu before they reach the main window, which may then ask for
// confirmation or a file.
class SettingsPopup : public PopupWindow
{
    Q_OBJECT

public:
    SettingsPopup(const sSettingsPopupImages& images, unsigned char allowedSides, QWidget* parent);

    virtual void setVideoOutput(bool enabled);
    virtual void refreshInterfacePage();
    virtual void refreshFxPage();
    virtual void refreshInputPage();

    SettingsPopupContent* content() const { return m_content; }

signals:
    void touchPadModeChanged(unsigned char mode);
    void videoOutputChanged(bool enabled);
    void newShow();
    void openShow();
    void saveShow();

public slots:
    void onContentRectChanged();
    void onTouchPadModeChanged(unsigned char mode);
    void onVideoOutputChanged(bool enabled);
    void onNewShow();
    void onOpenShow();
    void onSaveShow();

private:
    SettingsPopupContent* m_content;
};
