/*
 * Draws the patch editor's grid with OpenGL and turns mouse input into selecting, panning and
 * zooming. The mouse handlers convert widget pixels to view units, then to grid units, then to a
 * cell. A selecting drag marks cells as pending and the release commits them; patchSelected() and
 * unpatchSelected() then work on the committed cells. Painting reads flat vertex and colour arrays
 * derived from the cells and the fixture table, so a change to the table must be followed by
 * rebuildFixtures(). Textures exist between initializeGL() and releaseGL().
 */
#include "PatchGrid.h"

#include "DMXAddress.h"
#include "Patch.h"
#include "WidgetContext.h"

#include <QMouseEvent>
#include <QPixmap>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

// Four corners of x and y each.
constexpr int kFloatsPerQuad = 8;
constexpr int kBytesPerCellColour = 16;
constexpr int kVerticesPerQuad = 4;
constexpr int kUniverseDigits = 2;
constexpr int kPortDigits = 3;
// Five digits of 8 floats make 40 floats, or 20 vertices, per fixture.
constexpr int kDigitFloatsPerFixture = (kUniverseDigits + kPortDigits) * kFloatsPerQuad;
constexpr int kDigitVerticesPerFixture = (kUniverseDigits + kPortDigits) * kVerticesPerQuad;
constexpr float kFitShare = 0.8f;
constexpr float kWheelNotch = 120.0f;
constexpr float kWheelStep = 0.1f;
// Keeps the zoom factor positive on a hard backward turn: a delta of -1200 would otherwise give 1
// - 1 = 0.
constexpr float kMinWheelFactor = 0.1f;
constexpr int kInfoOffset = 16;
constexpr float kInfoWidth = 0.2f;
constexpr float kDigitMargin = 0.1f;
constexpr float kRubberBandLineWidth = 3.0f;
const QSize kDefaultGridSize(32, 16);

// Corners lower-left, lower-right, upper-right, upper-left.
const std::uint8_t kNormalColours[kBytesPerCellColour] = {72,  72, 72,  128, 100, 100, 100, 128,
                                                          72,  72, 72,  128, 44,  44,  44,  128};
const std::uint8_t kSelectedColours[kBytesPerCellColour] = {150, 0, 0, 192, 200, 0, 0, 192,
                                                            150, 0, 0, 192, 106, 0, 0, 192};
const std::uint8_t kRubberBandColours[kBytesPerCellColour] = {68,  14, 205, 128, 136, 14, 159, 128,
                                                              205, 14, 113, 128, 136, 14, 159, 128};
const std::uint8_t kOutline[4] = {200, 200, 200, 255};

// Returns null instead of throwing when memory runs out, so callers must test the result. The
// trailing () value-initialises the elements: floats and bytes start at zero.
template <typename T> std::unique_ptr<T[]> allocate(std::size_t count)
{
    return std::unique_ptr<T[]>(new (std::nothrow) T[count]());
}

} // namespace

PatchGrid::PatchGrid(const sImagePathTriple& images, QWidget* parent) : QGLWidget(parent), m_images(images)
{
    setAttribute(Qt::WA_AcceptTouchEvents);
    // Moves must arrive without a button held, because the info box follows the pointer.
    setMouseTracking(true);
}

PatchGrid::~PatchGrid()
{
    freeFixtureArrays();
    freeGrid();
}

// ------------------------------------------------------------ state

void PatchGrid::releaseGL()
{
    // Deleting textures needs this widget's context. If it cannot be made current, the ids are
    // kept as they are.
    if (!WidgetContext::makeCurrent(*this))
        return;
    if (m_infoTexture != 0)
        deleteTexture(m_infoTexture);
    if (m_infoExTexture != 0)
        deleteTexture(m_infoExTexture);
    // Cleared ids make a second call skip these textures, and paintGL() skips an icon whose id is
    // 0.
    m_infoTexture = m_infoExTexture = 0;
    if (m_digits.texture() != 0)
        deleteTexture(m_digits.texture());
    m_digits.setTexture(GlimUtils::sTexture());
}

bool PatchGrid::isModified() const
{
    return m_modified;
}

void PatchGrid::setModified()
{
    m_modified = true;
}

// loadPatch() ends with the flag set, as it goes through rebuildFixtures(), so a caller that wants
// a freshly loaded grid to count as unmodified calls this afterwards.
void PatchGrid::clearModified()
{
    m_modified = false;
}

const QSize& PatchGrid::gridSize() const
{
    return m_gridSize;
}

const PatchGrid::sCellState* PatchGrid::cellState(int column, int row) const
{
    // Null stands for a position outside the grid and for a grid without cells.
    if (!m_cells || column < 0 || row < 0 || column >= m_gridSize.width() || row >= m_gridSize.height())
        return nullptr;
    return cell(column, row);
}

bool PatchGrid::isCellSelected(int column, int row) const
{
    const sCellState* c = cellState(column, row);
    if (!c)
        return false;
    // During a drag this reports the preview, not the committed state that patchSelected() and
    // unpatchSelected() read.
    return (c->pending ? c->pendingValue : c->selected) != 0;
}

void PatchGrid::setGridSize(const QSize& size)
{
    // The same size leaves cells, selection, pan and zoom alone. After a failed allocation the
    // size is 0 x 0, so asking for the same large grid again makes a new attempt.
    if (size == m_gridSize)
        return;
    // The old grid goes first, so both are not held at once, and the size is already 0 x 0 if the
    // steps below fail.
    freeGrid();
    // A show file can ask for any size: the product is taken in 64 bits, and
    // a grid beyond the editor's largest is a failed allocation like any
    // other (no cells; the rig keeps its patch).
    if (PatchAddressing::gridSizeAllowed(size.width(), size.height())) {
        const std::size_t count = std::size_t(size.width()) * std::size_t(size.height());
        m_cells = allocate<sCellState>(count);
        m_cellVertices = allocate<float>(count * kFloatsPerQuad);
        m_cellColours = allocate<std::uint8_t>(count * kBytesPerCellColour);
        // All three arrays or none: the else branch also drops those that were allocated.
        if (m_cells && m_cellVertices && m_cellColours) {
            m_gridSize = size;
            const int w = size.width();
            const int h = size.height();
            m_cellVertexCount = kVerticesPerQuad * w * h;
            // Puts the grid's centre at (0, 0): 32 columns span -16 to 16. cellToGrid() reads the
            // origin, so it must be set before the loop below.
            m_originX = -float(w) / 2.0f;
            m_originY = -float(h) / 2.0f;
            float* v = m_cellVertices.get();
            std::uint8_t* colour = m_cellColours.get();
            // Row by row from the bottom. updateCellColours() writes the colours in this same
            // order; if the two differ, cells light up in the wrong place.
            for (int r = 0; r < h; ++r) {
                for (int c = 0; c < w; ++c) {
                    float x0 = 0.0f;
                    float y0 = 0.0f;
                    cellToGrid(c, r, x0, y0);
                    const float quad[kFloatsPerQuad] = {x0, y0, x0 + 1.0f, y0, x0 + 1.0f, y0 + 1.0f, x0, y0 + 1.0f};
                    std::memcpy(v, quad, sizeof quad);
                    v += kFloatsPerQuad;
                    std::memcpy(colour, kNormalColours, kBytesPerCellColour);
                    colour += kBytesPerCellColour;
                }
            }
        } else {
            freeGrid();
        }
    }
    // Runs after the size has changed and before the rebuild, so that the arrays are made from the
    // trimmed table.
    m_lamps.removeOutside(m_gridSize);
    rebuildFixtures();
    fitGrid();
    update();
    m_modified = true;
}

void PatchGrid::freeGrid()
{
    m_cells.reset();
    m_cellVertices.reset();
    m_cellColours.reset();
    m_cellVertexCount = 0;
    // The size must fall to zero together with the cells, since loops and range checks elsewhere
    // rely on it to stay inside the arrays.
    m_gridSize = QSize(0, 0);
}

void PatchGrid::freeFixtureArrays()
{
    m_fixtureVertices.reset();
    m_digitVertices.reset();
    m_digitTexCoords.reset();
    // Counts without arrays would make the next paint draw from freed memory.
    m_fixtureVertexCount = 0;
    m_digitVertexCount = 0;
}

// ------------------------------------------------------------ coordinates

void PatchGrid::widgetToView(const QPoint& p, float& x, float& y) const
{
    // At least 1, so that a collapsed widget does not divide by zero.
    const float w = float(std::max(width(), 1));
    const float h = float(std::max(height(), 1));
    // x runs from -1 to 1 and y upwards from -aspect to aspect, matching the projection in
    // resizeGL(). Example: in an 800 x 400 widget (aspect 0.5), pixel (200, 100) becomes (-0.5,
    // 0.25).
    x = float(p.x()) / w * 2.0f - 1.0f;
    y = (-2.0f * float(p.y()) / h + 1.0f) * m_aspect;
}

void PatchGrid::widgetToGrid(const QPoint& p, float& x, float& y) const
{
    widgetToView(p, x, y);
    // paintGL() draws a grid point at grid * zoom + pan; this undoes it, pan first.
    x = (x - m_panX) * m_invZoom;
    y = (y - m_panY) * m_invZoom;
}

void PatchGrid::gridToCell(float x, float y, int& column, int& row) const
{
    // floor, not a plain cast, which would round towards zero: with the origin at -16, x = -16.3
    // gives column -1 instead of 0. The result is not limited to the grid, so callers must expect
    // cells outside it.
    column = int(std::floor(x - m_originX));
    row = int(std::floor(y - m_originY));
}

void PatchGrid::cellToGrid(int column, int row, float& x, float& y) const
{
    // Gives the cell's lower-left corner; a cell is one unit wide and high.
    x = float(column) + m_originX;
    y = float(row) + m_originY;
}

int PatchGrid::cellIndex(int column, int row) const
{
    // Row-major: column 3, row 2 in a grid 32 wide is 67.
    return column + row * m_gridSize.width();
}

// ------------------------------------------------------------ view

void PatchGrid::fitGrid()
{
    // The grid is centred on (0, 0), so zero pan centres it in the view.
    m_panX = 0.0f;
    m_panY = 0.0f;
    int minColumn = 0;
    int minRow = 0;
    int maxColumn = m_gridSize.width();
    int maxRow = m_gridSize.height();
    int fMinColumn = 0, fMinRow = 0, fMaxColumn = 0, fMaxRow = 0;
    if (fixtureBounds(fMinColumn, fMinRow, fMaxColumn, fMaxRow)) {
        minColumn = std::min(minColumn, fMinColumn);
        minRow = std::min(minRow, fMinRow);
        maxColumn = std::max(maxColumn, fMaxColumn);
        maxRow = std::max(maxRow, fMaxRow);
    }
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    cellToGrid(minColumn, minRow, x0, y0);
    cellToGrid(maxColumn, maxRow, x1, y1);
    // The view is symmetric about zero, so the edge farther from the centre decides the zoom.
    const float extentX = std::max(std::fabs(x0), std::fabs(x1));
    const float extentY = std::max(std::fabs(y0), std::fabs(y1));
    // Example: 32 x 16 cells at aspect 0.5 have extents 16 and 8, so both factors are 0.05 and the
    // grid fills 80% of each direction. The smaller factor wins, so both directions fit. A zero
    // extent falls back to 1 to avoid dividing by zero.
    const float zx = extentX != 0.0f ? kFitShare / extentX : 1.0f;
    const float zy = extentY != 0.0f ? kFitShare / extentY * m_aspect : 1.0f;
    setZoom(std::min(zx, zy));
    // Needed besides the one in setZoom(), which returns early on an unchanged zoom although the
    // pan may have moved.
    update();
}

void PatchGrid::setZoom(float zoom)
{
    zoom = std::min(std::max(zoom, kMinZoom), kMaxZoom);
    if (zoom == m_zoom)
        return;
    // Both members change together: widgetToGrid() relies on m_invZoom being the reciprocal.
    m_zoom = zoom;
    m_invZoom = 1.0f / zoom;
    update();
}

void PatchGrid::pan(float dx, float dy)
{
    // dx and dy are in grid units and the pan is in view units: 2 cells at zoom 0.05 shift the
    // view by 0.1.
    m_panX += dx * m_zoom;
    m_panY += dy * m_zoom;
    update();
}

void PatchGrid::setMouseMode(EnumMouseMode mode)
{
    if (mode == MouseModeNone)
        return;
    m_mouseMode = mode;
    // During a drag the cursor belongs to the drag; mouseReleaseEvent() applies the new mode's
    // cursor later.
    if (m_dragState == DragIdle)
        updateCursor(mode, false);
}

// Callers pass either a mouse mode or a drag state, and mousePressEvent() assigns one to the
// other, so the values of both must stay matched.
void PatchGrid::updateCursor(int state, bool pressed)
{
    if (state == DragPanning)
        setCursor(pressed ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
    else
        unsetCursor();
}

// ------------------------------------------------------------ selection

void PatchGrid::updatePendingSelection()
{
    if (m_cells) {
        const int w = m_gridSize.width();
        const int h = m_gridSize.height();
        // Every cell is worked out afresh on each call, so cells that the shrinking rectangle
        // leaves behind lose their preview.
        for (int c = 0; c < w; ++c) {
            const bool columnInside = c >= m_selection.minColumn && c <= m_selection.maxColumn;
            for (int r = 0; r < h; ++r) {
                sCellState* s = cell(c, r);
                if (columnInside && r >= m_selection.minRow && r <= m_selection.maxRow) {
                    s->pending = 1;
                    // A cell that is already selected keeps pendingValue 0 and is therefore
                    // switched off on release: a drag with Ctrl or Shift toggles. Without those
                    // keys mousePressEvent() has cleared the selection, so the drag just switches
                    // cells on.
                    if (!s->selected)
                        s->pendingValue = 1;
                } else {
                    s->pending = 0;
                    s->pendingValue = 0;
                }
            }
        }
    }
    updateSelectionRect();
    updateCellColours();
}

void PatchGrid::updateSelectionRect()
{
    // Sorting the corners keeps the quad anticlockwise whichever way the drag goes; a clockwise
    // one would vanish, as initializeGL() turns on face culling.
    const float x0 = std::min(m_selection.pressX, m_selection.currentX);
    const float x1 = std::max(m_selection.pressX, m_selection.currentX);
    const float y0 = std::min(m_selection.pressY, m_selection.currentY);
    const float y1 = std::max(m_selection.pressY, m_selection.currentY);
    const float quad[kFloatsPerQuad] = {x0, y0, x1, y0, x1, y1, x0, y1};
    std::memcpy(m_selectionQuad, quad, sizeof quad);
    update();
}

void PatchGrid::updateCellColours()
{
    if (m_cells && m_cellColours) {
        const int w = m_gridSize.width();
        const int h = m_gridSize.height();
        std::uint8_t* colour = m_cellColours.get();
        for (int r = 0; r < h; ++r) {
            for (int c = 0; c < w; ++c) {
                const sCellState* s = cell(c, r);
                // Must stay the same rule as in isCellSelected(), so that the colours agree with
                // what it reports.
                const bool selected = (s->pending ? s->pendingValue : s->selected) != 0;
                std::memcpy(colour, selected ? kSelectedColours : kNormalColours, kBytesPerCellColour);
                colour += kBytesPerCellColour;
            }
        }
    }
    update();
}

void PatchGrid::commitPendingSelection()
{
    if (m_cells) {
        const std::size_t count = std::size_t(m_gridSize.width()) * std::size_t(m_gridSize.height());
        for (std::size_t i = 0; i < count; ++i) {
            sCellState& s = m_cells[i];
            // Cells outside the dragged rectangle are not pending and keep their earlier
            // selection.
            if (s.pending) {
                s.selected = s.pendingValue;
                s.pending = 0;
                s.pendingValue = 0;
            }
        }
    }
    updateCellColours();
}

void PatchGrid::clearSelection()
{
    if (m_cells) {
        const std::size_t count = std::size_t(m_gridSize.width()) * std::size_t(m_gridSize.height());
        // Resets the pending state too, so an unfinished drag leaves no preview behind.
        std::fill(m_cells.get(), m_cells.get() + count, sCellState());
    }
    updateCellColours();
}

void PatchGrid::deselectAll()
{
    clearSelection();
    update();
}

// ------------------------------------------------------------ fixtures

void PatchGrid::decodeNumberingMode(std::uint8_t mode, sNumberingWalk& walk) const
{
    PatchAddressing::decodeNumberingMode(mode, m_gridSize.width(), m_gridSize.height(), walk);
}

void PatchGrid::patchSelected(std::uint8_t lampMode, std::uint16_t footprint, std::uint8_t numberingMode,
                              std::uint16_t universe, std::uint16_t port)
{
    if (!m_cells)
        return;
    // Collected in a table of its own, so that an empty selection leaves the existing fixtures and
    // the modified flag untouched.
    PatchLamps fresh;
    // cell() is used without a range check here, which holds because walk() asks about cells
    // inside the size it is given.
    PatchAddressing::walk([this](int c, int r) { return cell(c, r)->selected != 0; }, m_gridSize.width(),
                          m_gridSize.height(), lampMode, footprint, numberingMode, universe, port, fresh);
    if (fresh.empty())
        return;
    // Old entries that overlap must leave before the merge; in the other order the new fixtures
    // would already be in the table being pruned.
    m_lamps.removeOverlapsOf(fresh);
    m_lamps.setAll(fresh);
    rebuildFixtures();
}

void PatchGrid::unpatchSelected()
{
    if (!m_cells)
        return;
    bool any = false;
    for (int c = 0; c < m_gridSize.width(); ++c) {
        for (int r = 0; r < m_gridSize.height(); ++r) {
            if (cell(c, r)->selected) {
                m_lamps.removeAt(c, r);
                // Set for any selected cell, whether or not it held a fixture; with nothing
                // selected the rebuild, and with it the modified flag, is skipped.
                any = true;
            }
        }
    }
    if (any)
        rebuildFixtures();
}

Patch* PatchGrid::createPatch() const
{
    return PatchAddressing::createPatch(m_lamps, m_gridSize.width(), m_gridSize.height());
}

void PatchGrid::loadPatch(const Patch* patch)
{
    // Done explicitly because setGridSize() does nothing when the size is unchanged, and the old
    // selection would survive the load.
    deselectAll();
    // Cleared before setGridSize(), which rebuilds the arrays and fits the view from whatever the
    // table holds.
    m_lamps.clear();
    freeFixtureArrays();
    if (!patch) {
        setGridSize(kDefaultGridSize);
    } else {
        setGridSize(QSize(patch->width(), patch->height()));
        // A size that was refused leaves no cells, and then no fixtures are read either.
        if (m_cells) {
            PatchLamps fresh;
            PatchAddressing::readPatch(*patch, m_gridSize.width(), fresh);
            if (!fresh.empty()) {
                m_lamps.removeOverlapsOf(fresh);
                m_lamps.setAll(fresh);
            }
        }
    }
    // Always: a load onto a grid of the same size, or one without fixtures,
    // must leave arrays that match the table.
    rebuildFixtures();
}

void PatchGrid::rebuildFixtures()
{
    const int n = int(m_lamps.size());
    // The vertex count records what the arrays were sized for. With the same number of fixtures
    // they are reused and overwritten; 10 fixtures mean 40 vertices, 80 floats for the quads and
    // 400 for each digit array.
    if (m_fixtureVertexCount != kVerticesPerQuad * n) {
        freeFixtureArrays();
        m_fixtureVertexCount = kVerticesPerQuad * n;
    }
    if (n > 0) {
        // Each array is allocated if missing, so one that failed last time gets another try.
        if (!m_fixtureVertices)
            m_fixtureVertices = allocate<float>(std::size_t(n) * kFloatsPerQuad);
        if (!m_digitVertices)
            m_digitVertices = allocate<float>(std::size_t(n) * kDigitFloatsPerFixture);
        if (!m_digitTexCoords)
            m_digitTexCoords = allocate<float>(std::size_t(n) * kDigitFloatsPerFixture);
        // Digits are positioned from the quads, so without quads everything is dropped; the zero
        // count makes the next call start over.
        if (!m_fixtureVertices) {
            freeFixtureArrays();
        } else {
            // Both this loop and rebuildFixtureDigits() follow byAddress(), so quad i and digit
            // block i belong to the same fixture.
            int i = 0;
            for (const auto& entry : m_lamps.byAddress())
                setFixtureQuad(entry.second, kFloatsPerQuad * i++);
            // Digits are optional: if either array is missing, both go and the fixtures are drawn
            // without numbers.
            if (m_digitVertices && m_digitTexCoords) {
                m_digitVertexCount = kDigitVerticesPerFixture * n;
                rebuildFixtureDigits();
            } else {
                m_digitVertices.reset();
                m_digitTexCoords.reset();
                m_digitVertexCount = 0;
            }
        }
    }
    update();
    m_modified = true;
}

void PatchGrid::setFixtureQuad(const PatchLamps::sFixture& fixture, int offset)
{
    float x = 0.0f;
    float y = 0.0f;
    cellToGrid(fixture.column, fixture.row, x, y);
    const float quad[kFloatsPerQuad] = {x, y, x + 1.0f, y, x + 1.0f, y + 1.0f, x, y + 1.0f};
    // `offset` counts floats, not fixtures: the third fixture starts at 16.
    std::memcpy(m_fixtureVertices.get() + offset, quad, sizeof quad);
    m_modified = true;
}

void PatchGrid::rebuildFixtureDigits()
{
    // Before initializeGL() there may be no digit texture yet. The arrays then stay zeroed, and
    // initializeGL() calls this again once the texture is loaded.
    if (!m_digitVertices || !m_digitTexCoords || m_digits.texture() == 0 || !m_fixtureVertices)
        return;
    int i = 0;
    for (const auto& entry : m_lamps.byAddress()) {
        setFixtureDigits(entry.first, entry.second, kFloatsPerQuad * i, kDigitFloatsPerFixture * i);
        ++i;
    }
    update();
}

void PatchGrid::setFixtureDigits(std::uint32_t address, const PatchLamps::sFixture&, int quadOffset,
                                 int digitOffset)
{
    const float* quad = m_fixtureVertices.get() + quadOffset;
    const float x0 = quad[0];
    const float y0 = quad[1];
    const float x1 = quad[2];
    const float y1 = quad[5];
    const float h = y1 - y0;
    const float m = kDigitMargin * h;
    // Two equal bands with a margin below, between and above. For a cell of height 1 the margin is
    // 0.1 and a band 0.35: the port fills 0.1 to 0.45 and the universe 0.55 to 0.9.
    const float band = (h - 3.0f * m) / 2.0f;
    std::uint16_t universe = 0;
    std::uint16_t port = 0;
    unpackDMXAddress(address, universe, port);
    float* v = m_digitVertices.get() + digitOffset;
    float* t = m_digitTexCoords.get() + digitOffset;
    m_digits.buildQuads(universe, x0, y0 + 2.0f * m + band, x1, y0 + 2.0f * m + 2.0f * band, v, t, kUniverseDigits);
    // The port's digits follow the universe's two, 16 floats on; their 24 floats complete the
    // fixture's 40.
    const int portOffset = kUniverseDigits * kFloatsPerQuad;
    m_digits.buildQuads(port, x0, y0 + m, x1, y0 + m + band, v + portOffset, t + portOffset, kPortDigits);
}

bool PatchGrid::fixtureBounds(int& minColumn, int& minRow, int& maxColumn, int& maxRow) const
{
    // The outputs are left unwritten here, so callers must test the result first.
    if (m_lamps.empty())
        return false;
    bool first = true;
    for (const auto& entry : m_lamps.byAddress()) {
        const PatchLamps::sFixture& f = entry.second;
        if (first) {
            // The first fixture seeds the bounds; starting from 0 would stretch them to cell (0,
            // 0). The maxima name the last occupied column and row, not the edge beyond them.
            minColumn = maxColumn = f.column;
            minRow = maxRow = f.row;
            first = false;
        } else {
            minColumn = std::min(minColumn, f.column);
            maxColumn = std::max(maxColumn, f.column);
            minRow = std::min(minRow, f.row);
            maxRow = std::max(maxRow, f.row);
        }
    }
    return true;
}

// ------------------------------------------------------------ cursor info

void PatchGrid::updateCursorInfo()
{
    float ax = 0.0f;
    float ay = 0.0f;
    // 16 pixels right of and below the pointer, so that the box does not sit under it.
    widgetToView(m_lastMousePos + QPoint(kInfoOffset, kInfoOffset), ax, ay);
    m_infoAnchor[0] = std::min(std::max(ax, m_infoBounds[0]), m_infoBounds[2]);
    m_infoAnchor[1] = std::min(std::max(ay, m_infoBounds[1]), m_infoBounds[3]);

    // Never below 0, so the clamps below also work for a grid without cells.
    const int lastColumn = std::max(m_gridSize.width() - 1, 0);
    const int lastRow = std::max(m_gridSize.height() - 1, 0);
    auto clampColumn = [&](int c) { return std::min(std::max(c, 0), lastColumn); };
    auto clampRow = [&](int r) { return std::min(std::max(r, 0), lastRow); };
    const int column = clampColumn(m_selection.currentColumn);
    const int row = clampRow(m_selection.currentRow);
    // Inside means that clamping changed nothing. Outside, the box shows the nearest edge cell,
    // and paintGL() greys it.
    m_cursorInside = m_cells && column == m_selection.currentColumn && row == m_selection.currentRow;

    // Measured after clamping, so the part of the drag outside the grid is not counted: columns -2
    // to 3 become 0 to 3, dx is 3 and the box shows 4.
    const int dx = clampColumn(m_selection.maxColumn) - clampColumn(m_selection.minColumn);
    const int dy = clampRow(m_selection.maxRow) - clampRow(m_selection.minRow);
    // Clamping alone is not enough: a drag over columns -3 to -1 and rows 0 to 5 misses the grid,
    // yet would clamp to a column of six cells.
    const bool overlaps = m_selection.minColumn <= lastColumn && m_selection.maxColumn >= 0 &&
                          m_selection.minRow <= lastRow && m_selection.maxRow >= 0;
    const bool counts = (dx >= 1 || dy >= 1) && overlaps;

    // Boxes 0 and 1 hold the position in the plain icon, 2 and 3 the position in the extended one,
    // and 4 and 5 the size.
    const int firstBox = (m_dragState == DragSelecting && counts) ? 2 : 0;
    m_infoMode = firstBox == 2 ? 1 : 0;
    // The first half of each digit array holds the column number, the second half the row number.
    const int half = kInfoArrayFloats / 2;
    auto number = [&](unsigned int value, const float* box, float* v, float* t) {
        m_digits.buildQuads(value, box[0], box[1], box[2], box[3], v, t, kInfoDigits);
    };
    // Shown counting from 1, while cells count from 0.
    number(unsigned(column + 1), m_infoBoxes[firstBox], m_infoDigitVertices, m_infoDigitTexCoords);
    number(unsigned(row + 1), m_infoBoxes[firstBox + 1], m_infoDigitVertices + half, m_infoDigitTexCoords + half);
    if (m_infoMode == 1) {
        number(unsigned(dx + 1), m_infoBoxes[4], m_infoSizeDigitVertices, m_infoSizeDigitTexCoords);
        number(unsigned(dy + 1), m_infoBoxes[5], m_infoSizeDigitVertices + half, m_infoSizeDigitTexCoords + half);
    }
    update();
}

// ------------------------------------------------------------ events

void PatchGrid::mousePressEvent(QMouseEvent* event)
{
    // The right button does the opposite of the current mode, and wins if both buttons are down.
    if (event->buttons() & Qt::RightButton)
        m_dragState = m_mouseMode == MouseModePan ? DragSelecting : DragPanning;
    else if (event->buttons() & Qt::LeftButton)
        m_dragState = m_mouseMode;
    updateCursor(m_dragState, true);

    m_lastMousePos = event->pos();
    float x = 0.0f;
    float y = 0.0f;
    widgetToGrid(m_lastMousePos, x, y);
    int c = 0;
    int r = 0;
    gridToCell(x, y, c, r);
    m_selection.pressX = m_selection.currentX = x;
    m_selection.pressY = m_selection.currentY = y;
    // All the bounds start at the pressed cell, so a click without any movement selects exactly
    // that cell.
    m_selection.pressColumn = m_selection.currentColumn = m_selection.minColumn = m_selection.maxColumn = c;
    m_selection.pressRow = m_selection.currentRow = m_selection.minRow = m_selection.maxRow = r;

    if (m_dragState == DragSelecting) {
        // Must come before the pending update, which treats cells that are still selected as ones
        // to switch off.
        if (!(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)))
            clearSelection();
        updatePendingSelection();
    }
    event->accept();
}

void PatchGrid::mouseMoveEvent(QMouseEvent* event)
{
    m_lastMousePos = event->pos();
    float x = 0.0f;
    float y = 0.0f;
    widgetToGrid(m_lastMousePos, x, y);
    // Updated without a button too, for the info box. The rectangle's bounds and corner move only
    // in a selecting drag, so panning draws no rubber band.
    gridToCell(x, y, m_selection.currentColumn, m_selection.currentRow);
    if (m_dragState == DragSelecting) {
        m_selection.minColumn = std::min(m_selection.pressColumn, m_selection.currentColumn);
        m_selection.maxColumn = std::max(m_selection.pressColumn, m_selection.currentColumn);
        m_selection.minRow = std::min(m_selection.pressRow, m_selection.currentRow);
        m_selection.maxRow = std::max(m_selection.pressRow, m_selection.currentRow);
        m_selection.currentX = x;
        m_selection.currentY = y;
        updatePendingSelection();
    } else if (m_dragState == DragPanning) {
        // x and y are computed with the present pan, so this shift brings the pressed grid point
        // back under the pointer. The press position therefore stays fixed for the whole drag.
        pan(x - m_selection.pressX, y - m_selection.pressY);
    }
    updateCursorInfo();
    event->accept();
}

void PatchGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragState == DragSelecting)
        commitPendingSelection();
    // Must be idle before updateCursorInfo(), which then returns to the plain icon.
    m_dragState = DragIdle;
    updateCursor(m_mouseMode, false);
    // Equal press and current points are what makes paintGL() leave out the rubber band.
    m_selection.pressX = m_selection.pressY = 0.0f;
    m_selection.currentX = m_selection.currentY = 0.0f;
    updateCursorInfo();
    update();
    event->accept();
}

void PatchGrid::wheelEvent(QWheelEvent* event)
{
    const QPoint p = event->position().toPoint();
    float x0 = 0.0f, y0 = 0.0f;
    // The grid point under the pointer is taken before and after zooming, and the pan makes up the
    // difference, so the view zooms around the pointer.
    widgetToGrid(p, x0, y0);
    // One notch of 120 gives a factor of 1.1 forwards and 0.9 backwards.
    const float factor =
        std::max(kMinWheelFactor, 1.0f + float(event->angleDelta().y()) / kWheelNotch * kWheelStep);
    setZoom(m_zoom * factor);
    float x1 = 0.0f, y1 = 0.0f;
    widgetToGrid(p, x1, y1);
    pan(x1 - x0, y1 - y0);
    event->accept();
}

void PatchGrid::enterEvent(QEvent* event)
{
    m_cursorOver = true;
    update();
    QGLWidget::enterEvent(event);
}

void PatchGrid::leaveEvent(QEvent* event)
{
    m_cursorOver = false;
    update();
    QGLWidget::leaveEvent(event);
}

// ------------------------------------------------------------ GL

unsigned int PatchGrid::loadTexture(const QString& path, float& heightRatio)
{
    const QPixmap pixmap(path);
    // On failure heightRatio keeps the caller's value. The width test prevents a division by zero
    // below.
    if (pixmap.isNull() || pixmap.width() == 0)
        return 0;
    heightRatio = float(pixmap.height()) / float(pixmap.width());
    return bindTexture(pixmap, GL_TEXTURE_2D, GL_RGBA);
}

void PatchGrid::initializeGL()
{
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // From here on, filled quads must list their corners anticlockwise or they are not drawn.
    glEnable(GL_CULL_FACE);
    // Stays enabled for good; paintGL() switches the colour and texture coordinate arrays on and
    // off around each use.
    glEnableClientState(GL_VERTEX_ARRAY);

    const QPixmap digits(m_images.path1);
    if (!digits.isNull()) {
        GlimUtils::sTexture texture;
        texture.texture = bindTexture(digits, GL_TEXTURE_2D, GL_RGBA);
        texture.width = digits.width();
        texture.height = digits.height();
        m_digits.setTexture(texture);
        // Fixtures loaded before the texture existed have no digits yet.
        rebuildFixtureDigits();
    }

    float ratio0 = 0.0f;
    float ratio1 = 0.0f;
    m_infoTexture = loadTexture(m_images.path2, ratio0);
    m_infoExTexture = loadTexture(m_images.path3, ratio1);
    // Keeps the image's proportions at a width of 0.2 view units; a missing image gives height 0.
    const float h0 = kInfoWidth * ratio0;
    const float h1 = kInfoWidth * ratio1;
    // The icon hangs down and to the right of its anchor, the top-left corner at (0, 0).
    const float quad0[kFloatsPerQuad] = {0.0f, -h0, kInfoWidth, -h0, kInfoWidth, 0.0f, 0.0f, 0.0f};
    const float quad1[kFloatsPerQuad] = {0.0f, -h1, kInfoWidth, -h1, kInfoWidth, 0.0f, 0.0f, 0.0f};
    std::memcpy(m_infoQuad, quad0, sizeof quad0);
    std::memcpy(m_infoExQuad, quad1, sizeof quad1);
    // Left, bottom, right, top, relative to the anchor. With a ratio of 0.5, h0 is 0.1 and the
    // first box spans -0.08 to -0.02. The last four split the extended icon into an upper and a
    // lower half.
    const float boxes[6][4] = {
        {0.02f, -h0 + 0.02f, 0.08f, -0.02f},
        {0.12f, -h0 + 0.02f, 0.18f, -0.02f},
        {0.02f, -h1 / 2.0f + 0.02f, 0.08f, -0.02f},
        {0.12f, -h1 / 2.0f + 0.02f, 0.18f, -0.02f},
        {0.02f, -h1 + 0.02f, 0.08f, -h1 / 2.0f - 0.02f},
        {0.12f, -h1 + 0.02f, 0.18f, -h1 / 2.0f - 0.02f},
    };
    std::memcpy(m_infoBoxes, boxes, sizeof boxes);
}

void PatchGrid::resizeGL(int w, int h)
{
    glViewport(0, 0, w, h);
    const float aspect = w > 0 ? float(h) / float(w) : 1.0f;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1.0, 1.0, -aspect, aspect, -1.0, 1.0);
    // Must be stored before fitGrid() and widgetToView() below, which both read it.
    m_aspect = aspect;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Each resize thus resets the user's pan and zoom.
    fitGrid();
    float left = 0.0f, bottom = 0.0f, right = 0.0f, top = 0.0f;
    widgetToView(QPoint(0, h), left, bottom);
    widgetToView(QPoint(w, 0), right, top);
    m_infoBounds[0] = left;
    // Room is kept at the bottom and right edges because the box extends that way from its anchor.
    m_infoBounds[1] = bottom + kInfoWidth;
    m_infoBounds[2] = right - kInfoWidth;
    m_infoBounds[3] = top;
}

void PatchGrid::paintGL()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    // Translate before scale, so the pan is not multiplied by the zoom; widgetToGrid() depends on
    // this order.
    glTranslatef(m_panX, m_panY, 0.0f);
    glScalef(m_zoom, m_zoom, 1.0f);

    // There is no depth test, so drawing order decides: white fixtures first, the translucent
    // cells over them, then the digits.
    if (m_fixtureVertices && m_fixtureVertexCount > 0) {
        glColor4ub(255, 255, 255, 255);
        glVertexPointer(2, GL_FLOAT, 0, m_fixtureVertices.get());
        glDrawArrays(GL_QUADS, 0, m_fixtureVertexCount);
    }

    if (m_cellVertices && m_cellColours && m_cellVertexCount > 0) {
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, m_cellVertices.get());
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, m_cellColours.get());
        glDrawArrays(GL_QUADS, 0, m_cellVertexCount);
        glDisableClientState(GL_COLOR_ARRAY);
    }

    if (m_zoom >= kDigitsMinZoom && m_digitVertices && m_digitTexCoords && m_digits.texture() != 0 &&
        m_digitVertexCount > 0) {
        glColor3ub(0, 0, 0);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, m_digits.texture());
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, m_digitVertices.get());
        glTexCoordPointer(2, GL_FLOAT, 0, m_digitTexCoords.get());
        glDrawArrays(GL_QUADS, 0, m_digitVertexCount);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisable(GL_TEXTURE_2D);
    }

    // Both directions must differ, so a perfectly straight drag shows no rectangle although it
    // selects cells.
    if (m_selection.currentX != m_selection.pressX && m_selection.currentY != m_selection.pressY) {
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, m_selectionQuad);
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, kRubberBandColours);
        glDrawArrays(GL_QUADS, 0, kVerticesPerQuad);
        glDisableClientState(GL_COLOR_ARRAY);
        glLineWidth(kRubberBandLineWidth);
        glColor4ub(kOutline[0], kOutline[1], kOutline[2], kOutline[3]);
        // Reuses the quad's vertex pointer set above; the colour array is off by now, so the
        // outline colour applies.
        glDrawArrays(GL_LINE_LOOP, 0, kVerticesPerQuad);
    }
    // The info box is drawn in view units, so it must not inherit the grid's pan and zoom.
    glPopMatrix();

    if (m_cursorOver && m_digits.texture() != 0) {
        static const float kIconTexCoords[kFloatsPerQuad] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};
        glPushMatrix();
        glTranslatef(m_infoAnchor[0], m_infoAnchor[1], 0.0f);
        glEnable(GL_TEXTURE_2D);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        auto iconColour = [this] {
            if (m_cursorInside)
                glColor3ub(255, 255, 255);
            else
                glColor3ub(128, 128, 128);
        };
        const unsigned int icon = m_infoMode == 0 ? m_infoTexture : m_infoExTexture;
        if (icon != 0) {
            iconColour();
            glBindTexture(GL_TEXTURE_2D, icon);
            glVertexPointer(2, GL_FLOAT, 0, m_infoMode == 0 ? m_infoQuad : m_infoExQuad);
            glTexCoordPointer(2, GL_FLOAT, 0, kIconTexCoords);
            glDrawArrays(GL_QUADS, 0, kVerticesPerQuad);
        }
        // Set again because the icon, and its colour call, may have been skipped.
        iconColour();
        glBindTexture(GL_TEXTURE_2D, m_digits.texture());
        glVertexPointer(2, GL_FLOAT, 0, m_infoDigitVertices);
        glTexCoordPointer(2, GL_FLOAT, 0, m_infoDigitTexCoords);
        glDrawArrays(GL_QUADS, 0, 2 * kInfoDigits * kVerticesPerQuad);
        // updateCursorInfo() fills the size digits in this mode only; otherwise they are left over
        // from an earlier drag.
        if (m_infoMode == 1) {
            glColor3ub(255, 255, 0);
            glVertexPointer(2, GL_FLOAT, 0, m_infoSizeDigitVertices);
            glTexCoordPointer(2, GL_FLOAT, 0, m_infoSizeDigitTexCoords);
            glDrawArrays(GL_QUADS, 0, 2 * kInfoDigits * kVerticesPerQuad);
        }
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisable(GL_TEXTURE_2D);
        glPopMatrix();
    }
}
