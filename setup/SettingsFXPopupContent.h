#pragma once

#include "GlimWidget.h"
#include "ImagePaths.h"

class GlimButton;
class ProgressBar;

// The FX page: one bar per post-processing value of the stage, each with a
// button that restores its default. Any change sends all eight values in one
// command; the bars follow the engine's values (refresh).
class SettingsFXPopupContent : public GlimWidget
{
    Q_OBJECT

public:
    // Rows top to bottom.
    enum EnumRow
    {
        RowBlur = 0,
        RowContrast,
        RowBrightness,
        RowScaleX,
        RowScaleY,
        RowTranslateX,
        RowTranslateY,
        RowRotate,
        RowCount
    };

    static constexpr int Gap = 8;

    // images: the eight row icons in row order, then ramp and ramp background.
    SettingsFXPopupContent(const sImagePathTen& images, QWidget* parent);

    virtual void refresh();
    virtual void layoutRow(GlimButton* button, ProgressBar* bar, int& y);

    QSize sizeHint() const override;

    GlimButton* button(int row) const { return row >= 0 && row < RowCount ? m_buttons[row] : nullptr; }
    ProgressBar* bar(int row) const { return row >= 0 && row < RowCount ? m_bars[row] : nullptr; }

public slots:
    void onFXChanged();
    void onBlurButtonClicked();
    void onContrastButtonClicked();
    void onBrightnessButtonClicked();
    void onTranslateXButtonClicked();
    void onTranslateYButtonClicked();
    void onScaleXButtonClicked();
    void onScaleYButtonClicked();
    void onRotateButtonClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void restore(int row);
    QSize rowSize(int row) const;

    GlimButton* m_buttons[RowCount] = {};
    ProgressBar* m_bars[RowCount] = {};
};
