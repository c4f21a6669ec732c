/*
 * Joins the grid and the two bars into one page and carries requests between them. Signals from
 * the bars end in calls on the grid, while loading and the first set-up send the grid's size back
 * to the tool bar. The priority lives in the address bar alone, so it is added to a patch when one
 * is created and shown again when one is loaded.
 */
#include "PatchSetup.h"

#include "Patch.h"
#include "PatchAddressPanel.h"
#include "PatchGridPanel.h"

#include <algorithm>

namespace {
const QSize kStartGridSize(32, 16);
constexpr int kMaxPriority = 255;
}

PatchSetup::PatchSetup(const sPatchSetupImages& images, QWidget* parent) : GlimWidget(parent)
{
    m_grid = new PatchGrid(images.patchGrid, this);
    m_gridPanel = new PatchGridPanel(images.gridPanel, this);
    m_addressPanel = new PatchAddressPanel(images.addressPanel, this);

    connect(m_gridPanel, &PatchGridPanel::setMouseMode, this, &PatchSetup::onSetMouseMode);
    connect(m_gridPanel, &PatchGridPanel::fitGrid, this, &PatchSetup::onFitGrid);
    connect(m_gridPanel, &PatchGridPanel::resizeGrid, this, &PatchSetup::onResizeGrid);
    connect(m_gridPanel, &PatchGridPanel::closePatch, this, &PatchSetup::onClosePatch);
    connect(m_addressPanel, &PatchAddressPanel::setPriority, this, &PatchSetup::onSetPriority);
    connect(m_addressPanel, &PatchAddressPanel::patch, this, &PatchSetup::onPatch);
    connect(m_addressPanel, &PatchAddressPanel::unpatch, this, &PatchSetup::onUnpatch);

    m_grid->setGridSize(kStartGridSize);
    // Read back from the grid, so that the bar shows the size the grid really has.
    m_gridPanel->setGridSize(m_grid->gridSize());
    // Nothing has been edited yet: closing the editor now must not restart
    // the rig output or mark the show modified.
    m_grid->clearModified();
}

void PatchSetup::releaseGL()
{
    if (m_grid)
        m_grid->releaseGL();
}

bool PatchSetup::isModified() const
{
    return m_grid ? m_grid->isModified() : false;
}

void PatchSetup::clearModified()
{
    if (m_grid)
        m_grid->clearModified();
}

Patch* PatchSetup::createPatch() const
{
    if (!m_grid)
        return nullptr;
    Patch* patch = m_grid->createPatch();
    // Clamped before the cast, which would otherwise wrap: 300 becomes 255 and not 44, and -5
    // becomes 0.
    if (patch && m_addressPanel)
        patch->setPriority(std::uint8_t(std::min(std::max(m_addressPanel->priority(), 0), kMaxPriority)));
    return patch;
}

void PatchSetup::loadPatch(const Patch* patch)
{
    if (m_grid)
        m_grid->loadPatch(patch);
    if (m_gridPanel && m_grid)
        m_gridPanel->setGridSize(m_grid->gridSize());
    // Without a patch the address bar keeps the priority it shows.
    if (patch && m_addressPanel)
        m_addressPanel->showPriority(patch->priority());
    // Has to come last, so that nothing done while loading counts as an edit.
    if (m_grid)
        m_grid->clearModified();
}

void PatchSetup::onSetMouseMode(PatchGrid::EnumMouseMode mouseMode)
{
    if (m_grid)
        m_grid->setMouseMode(mouseMode);
}

void PatchSetup::onFitGrid()
{
    if (m_grid)
        m_grid->fitGrid();
}

void PatchSetup::onResizeGrid(const QSize& size)
{
    if (m_grid)
        m_grid->setGridSize(size);
}

void PatchSetup::onClosePatch()
{
    emit closePatch();
}

// The value is not needed here, as createPatch() reads it from the address bar; the change only
// has to mark the page modified.
void PatchSetup::onSetPriority(int)
{
    if (m_grid)
        m_grid->setModified();
}

void PatchSetup::onPatch(unsigned char lampMode, int lampFootprint, unsigned char addressMode, int universe, int port)
{
    if (m_grid)
        m_grid->patchSelected(lampMode, std::uint16_t(lampFootprint), addressMode, std::uint16_t(universe),
                              std::uint16_t(port));
}

void PatchSetup::onUnpatch()
{
    if (m_grid)
        m_grid->unpatchSelected();
}

void PatchSetup::resizeEvent(QResizeEvent* event)
{
    GlimWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    int top = 0;
    int bottom = h;
    if (m_gridPanel) {
        m_gridPanel->setGeometry(0, 0, w, kBarHeight);
        top = kBarHeight;
    }
    if (m_addressPanel) {
        m_addressPanel->setGeometry(0, h - kBarHeight, w, kBarHeight);
        bottom = h - kBarHeight;
    }
    // In a page 600 high the grid gets 600 - 2 * 60 = 480. Below 120 the bars meet and the
    // difference turns negative, so it is held at 0.
    if (m_grid)
        m_grid->setGeometry(0, top, w, std::max(bottom - top, 0));
}
