#pragma once

#include "GlimWidget.h"
#include "ImagePaths.h"
#include "PatchGrid.h"

#include <QSize>

class Patch;
class PatchAddressPanel;
class PatchGridPanel;

// The patch editor page of the stage panel: tool bar on top, grid in the
// middle, address bar at the bottom.  It never touches the rig output: the
// stage panel asks whether anything changed, has it build a new Patch, and
// gives it the installed patch to show.
class PatchSetup : public GlimWidget
{
    Q_OBJECT

public:
    static constexpr int kBarHeight = 60;

    PatchSetup(const sPatchSetupImages& images, QWidget* parent = nullptr);

    virtual void releaseGL();
    virtual bool isModified() const;
    virtual void clearModified();
    // A new Patch the caller owns, with the address bar's priority; null
    // when the grid holds no fixture.
    virtual Patch* createPatch() const;
    // Shows the patch (null: an empty 32 x 16 grid); the page is then not
    // modified.
    virtual void loadPatch(const Patch* patch);

    PatchGrid* grid() const { return m_grid; }
    PatchGridPanel* gridPanel() const { return m_gridPanel; }
    PatchAddressPanel* addressPanel() const { return m_addressPanel; }

signals:
    void closePatch();

public slots:
    void onSetMouseMode(PatchGrid::EnumMouseMode mouseMode);
    void onFitGrid();
    void onResizeGrid(const QSize& size);
    void onClosePatch();
    void onSetPriority(int priority);
    void onPatch(unsigned char lampMode, int lampFootprint, unsigned char addressMode, int universe, int port);
    void onUnpatch();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    PatchGrid* m_grid = nullptr;
    PatchGridPanel* m_gridPanel = nullptr;
    PatchAddressPanel* m_addressPanel = nullptr;
};
