/*
 * Keeps a column of controls in step with a mode, a recording flag and a colour that its owner
 * sets, and hands record and cancel clicks back as signals. A mode change goes through
 * updateMode() to layoutControls(), which places the controls and, when asked, tells the scroll
 * panel their total height. The opacity from the owner's slide is passed on to the individual
 * controls.
 */
#pragma once

#include "ImagePaths.h"
#include "ScrollPanel.h"

class ColorChip;
class ColorLabelPopup;
class GlimButton;
class PieProgressBar;

// The recording controls beside the stage: record, the take's colour,
// cancel, and the progress of the clip playing on the stage while a take is
// overdubbed onto it.
class ClipRecordOptions : public ScrollPanel
{
    Q_OBJECT

public:
    // The modes differ in the progress pie, which shows in overdub alone.
    enum EnumMode
    {
        ModeNewTake = 0,
        ModeOverdub = 1
    };
    static constexpr int ScrollBarThickness = 6;
    static constexpr int ChipSize = 50;
    static constexpr int PieSize = 40;
    static constexpr int Spacing = 16;
    static constexpr int BottomSpacing = 8;
    // Equals ClipPanel::PanelWidth, the width the page is fixed to, and the two have to change
    // together.
    static constexpr int PanelWidth = 80;
    static constexpr std::uint32_t PulsePeriodMs = 2000;
    static const QColor PieBrushColor;
    static const QColor PiePenColor;

    explicit ClipRecordOptions(QWidget* parent = nullptr);

    void setOpacity(float opacity) override;

    virtual void setImages(const sImagePathTriple& images);
    virtual int mode() const;
    virtual void setMode(int mode);
    virtual void setRecording(bool recording);
    virtual bool isRecording() const;
    // Expects 0 to 1; ClipPanel clamps the value before it calls.
    virtual void setProgress(float progress);
    virtual void setColor(unsigned int color);
    virtual void updateMode();
    virtual void layoutControls(bool updateContentSize);

    GlimButton* recordButton() const { return m_recordButton; }
    ColorChip* colorChip() const { return m_colorChip; }
    GlimButton* cancelButton() const { return m_cancelButton; }
    PieProgressBar* progressPie() const { return m_pie; }
    ColorLabelPopup* colorPopup() const { return m_colorPopup; }

signals:
    void recordButtonClicked();
    void cancelButtonClicked();

public slots:
    void onOffsetChanged();
    void onRecordButtonClicked();
    void onColorButtonClicked();
    void onColorSelected(unsigned int color);
    void onCancelButtonClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_mode = ModeNewTake;
    bool m_recording = false;
    GlimButton* m_recordButton = nullptr;
    ColorChip* m_colorChip = nullptr;
    GlimButton* m_cancelButton = nullptr;
    PieProgressBar* m_pie = nullptr;
    // Null until the chip is first clicked, then kept and reused, so setColor() checks it.
    ColorLabelPopup* m_colorPopup = nullptr;
};
