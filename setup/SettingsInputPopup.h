#pragma once

#include "ImagePaths.h"
#include "PopupWindow.h"

class SettingsInputPopupContent;

// The external-control page of the settings menu; current every time it opens.
class SettingsInputPopup : public PopupWindow
{
    Q_OBJECT

public:
    SettingsInputPopup(const sImagePathSix& images, unsigned char allowedSides, QWidget* parent);

    virtual void refresh();

    SettingsInputPopupContent* content() const { return m_content; }

public slots:
    void onContentRectChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    SettingsInputPopupContent* m_content;
};
