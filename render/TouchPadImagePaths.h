#pragma once

#include <QString>

// What the stage loads: the digits atlas, the two replaceable shader files
// and the video-output window's icons (windowed, full screen). Absolute
// paths; a missing file only leaves its feature out.
struct TouchPadImagePaths
{
    QString digits;
    QString vertexShader;
    QString fragmentShader;
    QString videoIcons[2];
};
