#pragma once

#include "ImagePaths.h"
#include "PopupWindow.h"

class SettingsFXPopupContent;

// The FX page of the settings menu. Its bars follow the engine from the
// moment the page is built (notification 21), so opening it needs no refresh.
class SettingsFXPopup : public PopupWindow
{
    Q_OBJECT

public:
    SettingsFXPopup(const sImagePathTen& images, unsigned char allowedSides, QWidget* parent);

    virtual void refresh();

    SettingsFXPopupContent* content() const { return m_content; }

public slots:
    void onContentRectChanged();

private:
    SettingsFXPopupContent* m_content;
};
