#pragma once

// The stage as the plug-ins see it, without a GL context: fixed viewports
// and no textures. Tests that check what the effects are told choose the
// overlay size they expect; the stage viewport is the same for all.

#include "TouchPadClient.h"

class OffscreenStage : public TouchPadClient
{
public:
    explicit OffscreenStage(int overlayWidth = 640, int overlayHeight = 480)
        : m_overlayWidth(overlayWidth), m_overlayHeight(overlayHeight)
    {
    }

    void viewport(int& width, int& height, float& extentX, float& extentY) override
    {
        width = 320;
        height = 240;
        extentX = 1.5f;
        extentY = 1.0f;
    }
    void overlayViewport(int& width, int& height, float& extentX, float& extentY) override
    {
        width = m_overlayWidth;
        height = m_overlayHeight;
        extentX = 2.0f;
        extentY = 1.5f;
    }
    unsigned int bindPixmapTexture(const QPixmap&, unsigned int, int) override { return 0; }
    unsigned int bindImageTexture(const QImage&, unsigned int, int) override { return 0; }
    void deleteTexture(unsigned int) override {}

private:
    int m_overlayWidth;
    int m_overlayHeight;
};
