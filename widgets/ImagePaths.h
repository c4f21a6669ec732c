#pragma once

#include <QString>

// Absolute image paths built once by the main window and handed to the
// panels that draw them, one small record per panel. Plain values, copied
// member by member; every path empty until the main window fills it.

struct sImagePath
{
    QString path;
};

struct sImagePathPair
{
    QString path1;
    QString path2;
};

struct sImagePathTriple
{
    QString path1;
    QString path2;
    QString path3;
};

struct sImagePathSix
{
    QString path1;
    QString path2;
    QString path3;
    QString path4;
    QString path5;
    QString path6;
};

struct sImagePathSeven
{
    QString path1;
    QString path2;
    QString path3;
    QString path4;
    QString path5;
    QString path6;
    QString path7;
};

struct sImagePathNine
{
    QString path1;
    QString path2;
    QString path3;
    QString path4;
    QString path5;
    QString path6;
    QString path7;
    QString path8;
    QString path9;
};

struct sImagePathTen
{
    QString path1;
    QString path2;
    QString path3;
    QString path4;
    QString path5;
    QString path6;
    QString path7;
    QString path8;
    QString path9;
    QString path10;
};

struct sConfirmPopupImages
{
    static constexpr int KindCount = 3; // close, open, new
    QString kindPaths[KindCount];
    QString questionMarkPath;
    QString yesPath;
    QString noPath;
};

struct sSettingsPopupImages
{
    static constexpr int ButtonCount = 8;
    QString buttonPaths[ButtonCount];
    sImagePathNine timelineInterface;
    sImagePathTen fx;
    sImagePathPair videoOutput;
    sImagePathSix externalControl;
};

struct sSettingsPanelImages
{
    QString settingsIconPath;
    sImagePath cutIcon;
    sImagePathPair repeatIcons;
    sSettingsPopupImages popup;
};

struct sTimelinePanelImages
{
    sImagePathSeven icons;
    sImagePath scrubHandle;
    QString logoPath;
};

struct sClipPanelImages
{
    sImagePath clipIcon;
    sImagePathTriple recordIcons; // record, record glow, cancel
};

struct sSliderPanelImages
{
    static constexpr int SliderCount = 4; // Intensity, Rate, Size, Friction
    sImagePathPair sliders[SliderCount];  // {track, handle}
    QString smallDigitsPath;
};

struct sGradientPanelImages
{
    sImagePathSix colorPopup;
};

struct sTouchPadImages
{
    static constexpr int VideoOutputIconCount = 2; // windowed, full screen
    QString digitsPath;
    QString vertexShaderPath;
    QString fragmentShaderPath;
    QString videoOutputIconPaths[VideoOutputIconCount];
};

struct sPatchAddressPanelImages
{
    static constexpr int LampModeCount = 9;
    static constexpr int AddressModeCount = 16;
    QString priorityIconPath;
    QString lampModeIconPaths[LampModeCount];
    QString addressModeIconPaths[AddressModeCount];
    QString addressDividerPath;
    QString dividerPath;
    QString applyPath;
    QString applyDownPath;
    QString cutPath;
};

struct sPatchSetupImages
{
    sImagePathTriple patchGrid; // digits, mouse info, mouse info extended
    sImagePathSeven gridPanel;
    sPatchAddressPanelImages addressPanel;
};

struct sTouchPadPanelImages
{
    sTouchPadImages touchPad;
    sPatchSetupImages patchSetup;
};

struct sWindowBarImages
{
    sImagePathPair activity; // on, off
    QString minimizeOnPath;
    QString minimizeOffPath;
    QString maximizeOnPath;
    QString maximizeOffPath;
    QString quitOnPath;
    QString quitOffPath;
};
