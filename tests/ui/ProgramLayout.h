#pragma once

// Where the main window puts its panels, from its layout rules and the
// sizes of the program's own pictures, so that a driver outside the program
// knows where to press. Window-relative coordinates.

#include <QDir>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <algorithm>

struct ProgramLayout
{
    // Panels that may still be missing from the window: 0 when missing.
    int timelineHeight = 0;
    int clipPanelWidth = 0;

    int barHeight = 24;
    int leftColumnWidth = 160;
    static constexpr int BoxHeight = 60;
    static constexpr int EffectColumnWidth = 80;
    static constexpr int EffectItemSize = 80;
    static constexpr int GradientHeight = 48;

    // Reads the picture sizes the layout depends on.
    void readImages(const QString& imageFolder)
    {
        const QDir dir(imageFolder);
        int bar = 0;
        for (const char* name : {"MinimizeOff.png", "MaximizeOff.png", "QuitOff.png"})
            bar = std::max(bar, QImage(dir.filePath(QLatin1String(name))).height());
        if (bar > 0)
            barHeight = bar;
        const int intensity = QImage(dir.filePath(QStringLiteral("SliderIntensity.png"))).width();
        const int rate = QImage(dir.filePath(QStringLiteral("SliderRate.png"))).width();
        if (intensity > 0 && rate > 0)
            leftColumnWidth = intensity + rate;
    }

    int contentTop() const { return barHeight + timelineHeight + 3; }

    QRect settings() const { return QRect(2, barHeight + 3 * BoxHeight + 6, leftColumnWidth, BoxHeight); }
    QRect playback() const { return QRect(2, barHeight + 3, leftColumnWidth, BoxHeight); }
    QRect effectItem(const QSize& window, int index) const
    {
        return QRect(window.width() - EffectColumnWidth - 2, contentTop() + index * EffectItemSize, EffectItemSize,
                     EffectItemSize);
    }
    // The stage panel's rectangle; the stage itself sits at its bottom left.
    QRect stageArea(const QSize& window) const
    {
        return QRect(leftColumnWidth + clipPanelWidth + 4, contentTop(),
                     window.width() - leftColumnWidth - clipPanelWidth - EffectColumnWidth - 7,
                     window.height() - contentTop() - 2);
    }
    QRect sliderPanel(const QSize& window) const
    {
        return QRect(2, contentTop(), leftColumnWidth, window.height() - contentTop() - GradientHeight - 3);
    }
    // Size and Friction on top, Intensity and Rate below; 15 px free at the bottom.
    QRect intensitySlider(const QSize& window) const
    {
        const QRect panel = sliderPanel(window);
        const int row = (panel.height() - 15) / 2;
        return QRect(panel.left(), panel.top() + row, leftColumnWidth / 2, row);
    }
    QRect gradient(const QSize& window) const
    {
        const QRect sliders = sliderPanel(window);
        return QRect(2, sliders.bottom() + 3, leftColumnWidth, GradientHeight);
    }
};
