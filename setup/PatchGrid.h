/*
 * Declares an OpenGL widget that turns mouse drags over a cell grid into a selection, and the
 * selection into patched fixtures. Positions go from widget pixels to grid coordinates to a cell;
 * a drag first marks cells as pending, and a commit makes that the selection. The fixtures live in
 * a PatchLamps table, from which the arrays for quads and digits are rebuilt. setGridSize() or
 * loadPatch() has to come first, since the cell array starts null and the grid 0 x 0.
 */
#pragma once

#include "DigitsGL.h"
#include "ImagePaths.h"
#include "PatchAddressing.h"
#include "PatchLamps.h"

#include <QGLWidget>
#include <QPoint>
#include <QSize>

#include <cstdint>
#include <memory>

class Patch;

// The patch editor's grid: one cell per pixel of the picture the stage reads
// back for the rig, row 0 at the bottom.  The operator selects cells with
// rectangles, pans and zooms, and sees which cells hold a fixture and at
// which universe and port.  Everything is drawn from prebuilt client arrays;
// only the colours change with the selection.  GUI thread only.
class PatchGrid : public QGLWidget
{
    Q_OBJECT

public:
    enum EnumMouseMode
    {
        MouseModeNone = 0,
        MouseModeSelect = 1,
        MouseModePan = 2
    };
    enum EnumDragState
    {
        DragIdle = 0,
        DragSelecting = 1,
        DragPanning = 2
    };

    // While pending is set, pendingValue stands in for selected: with selected 1, pending 1 and
    // pendingValue 0 the cell counts as not selected, yet the old value is kept until the commit.
    struct sCellState
    {
        std::uint8_t selected = 0;
        std::uint8_t pending = 0;
        std::uint8_t pendingValue = 0;
    };

    // One drag's corners, as grid coordinates and as cells. The minimum and maximum are held apart
    // from the press and current cells because a drag to the left or down puts the current cell
    // below the pressed one.
    struct sSelection
    {
        float pressX = 0.0f, pressY = 0.0f;
        float currentX = 0.0f, currentY = 0.0f;
        int pressColumn = 0, pressRow = 0;
        int currentColumn = 0, currentRow = 0;
        int minColumn = 0, minRow = 0, maxColumn = 0, maxRow = 0;
    };

    using sNumberingWalk = PatchAddressing::sNumberingWalk;

    static constexpr float kMinZoom = 0.001f;
    static constexpr float kMaxZoom = 1.0f;
    static constexpr float kDigitsMinZoom = 0.03f;
    static constexpr int kInfoDigits = 3;
    // 2 * 3 * 8 = 48 floats: eight for each digit, an x and a y for each of a quad's four corners.
    static constexpr int kInfoArrayFloats = 2 * kInfoDigits * 8;

    // Digits atlas, mouse info icon, extended mouse info icon.
    PatchGrid(const sImagePathTriple& images, QWidget* parent = nullptr);
    ~PatchGrid() override;

    // The texture names are plain integers that no member's destructor frees, and OpenGL deletes
    // textures only while a context is current.
    virtual void releaseGL();
    virtual bool isModified() const;
    // PatchSetup calls this too when the priority changes, because the priority is held in the
    // address bar and not here.
    virtual void setModified();
    virtual void clearModified();
    virtual Patch* createPatch() const;
    virtual void loadPatch(const Patch* patch);
    virtual const QSize& gridSize() const;
    virtual void setGridSize(const QSize& size);
    virtual void fitGrid();
    virtual void setMouseMode(EnumMouseMode mode);
    virtual void patchSelected(std::uint8_t lampMode, std::uint16_t footprint, std::uint8_t numberingMode,
                               std::uint16_t universe, std::uint16_t port);
    virtual void unpatchSelected();
    // Qt counts widget y downwards from the top while row 0 lies at the bottom, so y changes
    // direction on the way.
    virtual void widgetToGrid(const QPoint& p, float& x, float& y) const;
    virtual void widgetToView(const QPoint& p, float& x, float& y) const;
    virtual void gridToCell(float x, float y, int& column, int& row) const;
    virtual void cellToGrid(int column, int row, float& x, float& y) const;
    virtual int cellIndex(int column, int row) const;
    virtual void deselectAll();
    virtual void freeGrid();
    virtual void freeFixtureArrays();
    virtual void setZoom(float zoom);
    virtual void pan(float dx, float dy);
    virtual void updateCursor(int state, bool pressed);
    virtual void updateSelectionRect();
    virtual void updatePendingSelection();
    virtual void updateCellColours();
    virtual void commitPendingSelection();
    virtual void clearSelection();
    virtual void setFixtureQuad(const PatchLamps::sFixture& cell, int offset);
    // The address is packed as in PatchLamps: universe 2, port 5 is 2 * 65536 + 5 = 131077.
    virtual void setFixtureDigits(std::uint32_t address, const PatchLamps::sFixture& cell, int quadOffset,
                                  int digitOffset);
    virtual void rebuildFixtures();
    virtual void rebuildFixtureDigits();
    virtual bool fixtureBounds(int& minColumn, int& minRow, int& maxColumn, int& maxRow) const;
    virtual void decodeNumberingMode(std::uint8_t mode, sNumberingWalk& walk) const;
    virtual void updateCursorInfo();

    // Read access for the editor's tests and benches.
    bool hasCells() const { return m_cells != nullptr; }
    // The effective selection (pending while a drag covers the cell).
    bool isCellSelected(int column, int row) const;
    const sCellState* cellState(int column, int row) const;
    float zoom() const { return m_zoom; }
    float panX() const { return m_panX; }
    float panY() const { return m_panY; }
    float aspect() const { return m_aspect; }
    int mouseMode() const { return m_mouseMode; }
    int dragState() const { return m_dragState; }
    int infoMode() const { return m_infoMode; }
    bool cursorInside() const { return m_cursorInside; }
    int cellVertexCount() const { return m_cellVertexCount; }
    int fixtureVertexCount() const { return m_fixtureVertexCount; }
    int digitVertexCount() const { return m_digitVertexCount; }
    // The grid keeps ownership of these arrays. The pointers are null until the first build and
    // dangle once an array is replaced, so fetch them again after a rebuild.
    const float* fixtureVertices() const { return m_fixtureVertices.get(); }
    const float* digitVertices() const { return m_digitVertices.get(); }
    const float* digitTexCoords() const { return m_digitTexCoords.get(); }
    const float* infoDigitVertices() const { return m_infoDigitVertices; }
    const float* infoSizeDigitVertices() const { return m_infoSizeDigitVertices; }
    const float* infoDigitTexCoords() const { return m_infoDigitTexCoords; }
    const float* infoSizeDigitTexCoords() const { return m_infoSizeDigitTexCoords; }
    const PatchLamps& lamps() const { return m_lamps; }
    const DigitsGL& digits() const { return m_digits; }
    const sSelection& selection() const { return m_selection; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // QGLWidget calls these three with its context current; GL calls made from other methods need
    // makeCurrent() first.
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;

private:
    // The cells of one column lie next to each other: in a 32 x 16 grid, column 2, row 3 is 2 * 16
    // + 3 = 35. The caller must make sure that the cells exist and that column and row are inside
    // the grid, since the index is used unchecked.
    sCellState* cell(int column, int row) const { return &m_cells[std::size_t(column) * std::size_t(m_gridSize.height()) + std::size_t(row)]; }
    unsigned int loadTexture(const QString& path, float& heightRatio);

    bool m_modified = false;
    float m_aspect = 1.0f;
    float m_panX = 0.0f;
    float m_panY = 0.0f;
    float m_zoom = 1.0f;
    float m_invZoom = 1.0f;
    // Written out as 0 x 0, since a default QSize is -1 x -1.
    QSize m_gridSize{0, 0};
    sImagePathTriple m_images;
    int m_cellVertexCount = 0;
    float m_originX = 0.0f;
    float m_originY = 0.0f;
    // Column by column, H cells each.
    std::unique_ptr<sCellState[]> m_cells;
    std::unique_ptr<float[]> m_cellVertices;
    std::unique_ptr<std::uint8_t[]> m_cellColours;
    int m_fixtureVertexCount = 0;
    std::unique_ptr<float[]> m_fixtureVertices;
    std::unique_ptr<float[]> m_digitVertices;
    std::unique_ptr<float[]> m_digitTexCoords;
    int m_digitVertexCount = 0;
    int m_mouseMode = MouseModeSelect;
    int m_dragState = DragIdle;
    QPoint m_lastMousePos;
    sSelection m_selection;
    float m_selectionQuad[8] = {};
    DigitsGL m_digits;
    PatchLamps m_lamps;
    bool m_cursorInside = false;
    bool m_cursorOver = false;
    int m_infoMode = 0;
    float m_infoAnchor[2] = {};
    float m_infoBounds[4] = {};
    // 0 stands for no texture, as OpenGL does not hand it out as a new name.
    unsigned int m_infoTexture = 0;
    unsigned int m_infoExTexture = 0;
    float m_infoQuad[8] = {};
    float m_infoBoxes[6][4] = {};
    float m_infoExQuad[8] = {};
    float m_infoDigitVertices[kInfoArrayFloats] = {};
    float m_infoDigitTexCoords[kInfoArrayFloats] = {};
    float m_infoSizeDigitVertices[kInfoArrayFloats] = {};
    float m_infoSizeDigitTexCoords[kInfoArrayFloats] = {};
};
