#pragma once

#include "ImagePaths.h"
#include "PopupWindow.h"

class SettingsInterfacePopupContent;

// The timeline-interface page of the settings menu; current every time it opens.
class SettingsInterfacePopup : public PopupWindow
{
    Q_OBJECT

public:
    SettingsInterfacePopup(const sImagePathNine& images, unsigned char allowedSides, QWidget* parent);

    virtual void refresh();

    SettingsInterfacePopupContent* content() const { return m_content; }

public slots:
    void onContentRectChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    SettingsInterfacePopupContent* m_content;
};
