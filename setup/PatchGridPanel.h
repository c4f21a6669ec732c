/*
 * Declares a bar that asks for changes and leaves them to others: its slots take the clicks of its
 * own buttons and emit one of four signals. The only state it keeps for itself is the mouse mode,
 * which also picks the icon.
 */
#pragma once

#include "GlimWidget.h"
#include "ImagePaths.h"
#include "PatchGrid.h"

#include <QSize>

class GlimButton;
class NumberEntry;
class QLabel;
class QPixmap;

// The patch editor's tool bar: mouse mode, reset view, grid width x height
// with its Apply, and Close Patch.
class PatchGridPanel : public GlimWidget
{
    Q_OBJECT

public:
    static constexpr int kSpacing = 8;
    // Upper limit given to both the width and the height field.
    static constexpr int kMaxGridSide = 512;

    // Arrow cursor, hand cursor, grid resize, times, apply, apply pressed,
    // close.
    PatchGridPanel(const sImagePathSeven& images, QWidget* parent = nullptr);
    ~PatchGridPanel() override;

    // Shows the size without signals.
    virtual void setGridSize(const QSize& size);
    virtual void updateMouseModeIcon();

    int mouseMode() const { return m_mouseMode; }
    GlimButton* mouseModeButton() const { return m_mouseModeButton; }
    GlimButton* resetViewButton() const { return m_resetViewButton; }
    NumberEntry* widthEntry() const { return m_widthEntry; }
    NumberEntry* heightEntry() const { return m_heightEntry; }
    GlimButton* applyButton() const { return m_applyButton; }
    GlimButton* closeButton() const { return m_closeButton; }

signals:
    void setMouseMode(PatchGrid::EnumMouseMode mouseMode);
    void fitGrid();
    void resizeGrid(const QSize& size);
    void closePatch();

public slots:
    void onMouseModeButtonClicked();
    void onGridResizeButtonClicked();
    void onGridApplyButtonClicked();
    void onCloseButtonClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:

    sImagePathSeven m_images;
    GlimButton* m_mouseModeButton = nullptr;
    GlimButton* m_resetViewButton = nullptr;
    NumberEntry* m_widthEntry = nullptr;
    QLabel* m_timesLabel = nullptr;
    NumberEntry* m_heightEntry = nullptr;
    GlimButton* m_applyButton = nullptr;
    GlimButton* m_closeButton = nullptr;
    // Owned by the panel and replaced at each resize; null before the first.
    QPixmap* m_background = nullptr;
    // Starts at 0, which is MouseModeNone. The toggle and the icon only compare with MouseModePan,
    // so 0 behaves like select, the mode the grid itself starts in.
    int m_mouseMode = 0;
};
