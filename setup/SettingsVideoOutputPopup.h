/*
 * Declares a popup window around the video-output switch, with the shown state going in through
 * setVideoOutput and the user's wish coming out as a signal.
 */
#pragma once

#include "ImagePaths.h"
#include "PopupWindow.h"

class SettingsVideoOutputPopupContent;

// The video-output page of the settings menu.
class SettingsVideoOutputPopup : public PopupWindow
{
    Q_OBJECT

public:
    SettingsVideoOutputPopup(const sImagePathPair& images, unsigned char allowedSides, QWidget* parent);

    virtual void setVideoOutput(bool enabled);

    SettingsVideoOutputPopupContent* content() const { return m_content; }

signals:
    // Carries the state the user asks for, not the one shown.
    void videoOutputChanged(bool enabled);

public slots:
    void onContentRectChanged();
    void onVideoOutputChanged(bool enabled);

private:
    SettingsVideoOutputPopupContent* m_content;
};
