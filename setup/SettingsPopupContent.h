#pragma once

#include "GlimWidget.h"
#include "ImagePaths.h"

class QLabel;
class SettingButton;
class SettingsFXPopup;
class SettingsInputPopup;
class SettingsInterfacePopup;
class SettingsVideoOutputPopup;

// The settings menu: eight buttons, one per row, with a marker behind the
// last one clicked. Four rows open a settings page beside their button (made
// on first use and kept), one switches the stage to the patch editor and three
// ask for a new, opened or saved show.
class SettingsPopupContent : public GlimWidget
{
    Q_OBJECT

public:
    enum EnumSetting
    {
        SettingInterface = 0,
        SettingFX = 1,
        SettingRigOutput = 2,
        SettingVideoOutput = 3,
        SettingInput = 4,
        SettingNewShow = 5,
        SettingOpenShow = 6,
        SettingSaveShow = 7,
        SettingCount = 8
    };

    // What touchPadModeChanged asks the stage panel to show.
    enum EnumTouchPadMode : unsigned char
    {
        ModeStage = 0,
        ModePatchEditor = 1
    };

    // Pages open left or right of their button.
    static constexpr unsigned char PageSides = 10;

    SettingsPopupContent(const sSettingsPopupImages& images, QWidget* parent);

    virtual void setVideoOutput(bool enabled);
    virtual void refreshInterfacePage();
    virtual void refreshFxPage();
    virtual void refreshInputPage();
    virtual void setSelected(int id);

    QSize sizeHint() const override;

    static QString toolTip(int id);

    int selected() const { return m_selected; }
    SettingButton* button(int id) const { return id >= 0 && id < SettingCount ? m_buttons[id] : nullptr; }
    QLabel* marker() const { return m_marker; }
    SettingsInterfacePopup* interfacePage() const { return m_interfacePage; }
    SettingsFXPopup* fxPage() const { return m_fxPage; }
    SettingsVideoOutputPopup* videoPage() const { return m_videoPage; }
    SettingsInputPopup* inputPage() const { return m_inputPage; }

signals:
    void touchPadModeChanged(unsigned char mode);
    void videoOutputChanged(bool enabled);
    void newShow();
    void openShow();
    void saveShow();

public slots:
    void onTouchPadModeChanged(unsigned char mode);
    void onVideoOutputChanged(bool enabled);
    void onSettingClicked(unsigned char setting);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeMarker();
    QSize buttonsExtent(int* count) const;
    void showPage(int id);

    SettingButton* m_buttons[SettingCount] = {};
    QLabel* m_marker = nullptr;
    int m_selected = 0;
    SettingsInterfacePopup* m_interfacePage = nullptr;
    sImagePathNine m_interfaceImages;
    SettingsFXPopup* m_fxPage = nullptr;
    sImagePathTen m_fxImages;
    SettingsVideoOutputPopup* m_videoPage = nullptr;
    sImagePathPair m_videoImages;
    SettingsInputPopup* m_inputPage = nullptr;
    sImagePathSix m_inputImages;
};
