#pragma once

#include "GlimWidget.h"
#include "ImagePaths.h"

class GlimButton;
class NumberEntry;
class ProgressBar;
class QLabel;

// The timeline-interface page: timeline zoom, timeline repeat and the aspect
// ratio of the off-screen picture. Every control sends a command; what the
// page shows always comes back from the engine (refresh).
class SettingsInterfacePopupContent : public GlimWidget
{
    Q_OBJECT

public:
    static constexpr int Gap = 8;
    static constexpr float DefaultZoom = 0.5f;
    static constexpr float ZoomSnapStep = 0.5f;
    static constexpr int MinFactor = 1;
    static constexpr int MaxFactor = 2000;
    static constexpr int EntryFontPixelSize = 24;

    // images: zoom icon, ramp, ramp background, repeat off, repeat on, aspect
    // ratio icon, divider, apply, apply pressed.
    SettingsInterfacePopupContent(const sImagePathNine& images, QWidget* parent);

    virtual void refresh();
    virtual void showRepeat(bool repeat);
    virtual void updateRepeatIcon();
    virtual void applyAspectRatio(int widthFactor, int heightFactor);

    QSize sizeHint() const override;

    // Greatest common divisor by Euclid's rule.
    static int greatestCommonDivisor(int a, int b);

    bool repeatShown() const { return m_repeat; }
    GlimButton* zoomRestoreButton() const { return m_zoomRestoreButton; }
    ProgressBar* zoomBar() const { return m_zoomBar; }
    GlimButton* repeatButton() const { return m_repeatButton; }
    GlimButton* aspectRestoreButton() const { return m_aspectRestoreButton; }
    NumberEntry* widthFactorEntry() const { return m_widthFactorEntry; }
    QLabel* ratioDivider() const { return m_ratioDivider; }
    NumberEntry* heightFactorEntry() const { return m_heightFactorEntry; }
    GlimButton* aspectApplyButton() const { return m_aspectApplyButton; }

public slots:
    void onTimeScaleButtonClicked();
    void onTimeScaleBarChanged();
    void onRepeatButtonClicked();
    void onAspectRatioButtonClicked();
    void onAspectRatioApplyButtonClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QSize row1() const;
    int blockHeight() const;

    GlimButton* m_zoomRestoreButton;
    ProgressBar* m_zoomBar;
    bool m_repeat = false;
    GlimButton* m_repeatButton;
    QString m_repeatOffImage;
    QString m_repeatOnImage;
    GlimButton* m_aspectRestoreButton;
    NumberEntry* m_widthFactorEntry;
    QLabel* m_ratioDivider;
    NumberEntry* m_heightFactorEntry;
    GlimButton* m_aspectApplyButton;
};
