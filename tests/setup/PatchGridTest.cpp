// The patch editor's grid on the test's own X server: view, selection with
// the mouse, the fixtures and their addresses as drawn, and what a patch
// load leaves behind.
#include "DMXAddress.h"
#include "Lamp.h"
#include "Patch.h"
#include "PatchGrid.h"
#include "PatchTestSupport.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

using patchtest::pixel;

// Drives a real grid widget with synthesized mouse and wheel events, then checks it through its
// accessors, its vertex arrays and pixels read back from it. Each test gets a fresh 4 x 2 grid
// whose geometry is fixed, so a cell can be turned into a widget pixel by plain arithmetic and the
// events land where the test means them to. Selection comes first and edits follow:
// patchSelected() and unpatchSelected() act on the cells that earlier drags left selected. Tests
// that load a patch compare the grid's size, fixtures and vertex counts before and after the load.
// The order of steps inside a test matters, because selection, pan, zoom and the modified mark
// carry over from one step to the next.
class PatchGridTest : public ::testing::Test
{
protected:
    // A 400 x 200 view (aspect 0.5) of a 4 x 2 grid: zoom 0.4, each cell 80
    // pixels square, cell (c, r) centred at widget pixel (80 + 80c, 140 - 80r).
    void SetUp() override
    {
        // The size has to be 400 x 200 for centre() to hold: 400 pixels span 2 view units, so at
        // zoom 0.4 a cell is 0.4 * 200 = 80 pixels wide.
        grid = std::make_unique<PatchGrid>(images.setup.patchGrid);
        grid->resize(400, 200);
        grid->show();
        patchtest::waitExposed(*grid);
        patchtest::prepare(*grid);
        grid->setGridSize(QSize(4, 2));
        // Going to 4 x 2 is itself an edit, so the mark is cleared last; otherwise the tests that
        // expect an unmodified grid would fail from the start.
        grid->clearModified();
    }

    void TearDown() override
    {
        // The GL resources are given up while the widget still exists, then the widget is
        // destroyed.
        grid->releaseGL();
        grid.reset();
    }

    // Rows count upwards from the bottom while widget y counts downwards, hence the minus: cell
    // (3, 1) is at (320, 60). This holds just for the fitted 4 x 2 grid in the 400 x 200 view;
    // other sizes need patchtest::cellPoint().
    static QPoint centre(int column, int row) { return QPoint(80 + 80 * column, 140 - 80 * row); }

    // Builds the event as Qt would deliver it: a move names no changed button but reports the held
    // one, and a release reports none held. A hover is a MouseMove with Qt::NoButton. sendEvent()
    // delivers before it returns, so the caller can check the grid at once.
    void mouse(QEvent::Type type, const QPoint& pos, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const Qt::MouseButton changed = type == QEvent::MouseMove ? Qt::NoButton : button;
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, QPointF(pos), QPointF(grid->mapToGlobal(pos)), changed, held, modifiers);
        QApplication::sendEvent(grid.get(), &event);
    }

    // One move straight to the end point stands for the whole drag, so the grid has to work out
    // the covered rectangle from the press and the current position, not from the cells passed on
    // the way.
    void drag(const QPoint& from, const QPoint& to, Qt::MouseButton button = Qt::LeftButton,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        mouse(QEvent::MouseButtonPress, from, button, modifiers);
        mouse(QEvent::MouseMove, to, button, modifiers);
        mouse(QEvent::MouseButtonRelease, to, button, modifiers);
    }

    // Lists the cells column by column, rows upwards within each. The expected lists are compared
    // in order, so they must be written the same way: (1, 0), (1, 1), (2, 0). A grid of size 0 x 0
    // gives an empty list.
    std::vector<std::pair<int, int>> selectedCells() const
    {
        std::vector<std::pair<int, int>> cells;
        for (int c = 0; c < grid->gridSize().width(); ++c)
            for (int r = 0; r < grid->gridSize().height(); ++r)
                if (grid->isCellSelected(c, r))
                    cells.push_back({c, r});
        return cells;
    }

    // Declared before the grid, which is built from its image settings, so it is constructed first
    // and destroyed last.
    patchtest::Images images;
    std::unique_ptr<PatchGrid> grid;
};

using Cells = std::vector<std::pair<int, int>>;

TEST_F(PatchGridTest, ZoomIsClampedAndTheGridFitsEightyPercentOfTheView)
{
    // Four cells at 0.4 make 1.6 of the 2 view units across, which is 80 percent.
    EXPECT_FLOAT_EQ(0.4f, grid->zoom());
    grid->setZoom(2.0f);
    EXPECT_FLOAT_EQ(1.0f, grid->zoom());
    grid->setZoom(0.0001f);
    EXPECT_FLOAT_EQ(0.001f, grid->zoom());

    grid->setGridSize(QSize(32, 16));
    // 32 cells at 0.05 are again 1.6 units wide, and 16 cells are 0.8 of the 1 unit that aspect
    // 0.5 leaves for the height.
    EXPECT_FLOAT_EQ(0.05f, grid->zoom());
    EXPECT_FLOAT_EQ(0.5f, grid->aspect());

    // Ten notches back would be a factor of 0 - it is 0.1; the grid point
    // under the cursor stays under it.
    const QPoint at(300, 50);
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Taken before the wheel turns, to be compared with the grid point under the same pixel
    // afterwards.
    grid->widgetToGrid(at, x0, y0);
    // A wheel notch is 120 units of angle delta, so -1200 is ten notches in a single event.
    QWheelEvent wheel(QPointF(at), QPointF(grid->mapToGlobal(at)), QPoint(), QPoint(0, -1200), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid.get(), &wheel);
    // 0.05 * 0.1 = 0.005, still above the lower limit of 0.001, so this shows the limit on the
    // wheel's factor and not the one on the zoom.
    EXPECT_FLOAT_EQ(0.005f, grid->zoom());
    grid->widgetToGrid(at, x1, y1);
    EXPECT_NEAR(x0, x1, 1e-3f);
    EXPECT_NEAR(y0, y1, 1e-3f);
}

TEST_F(PatchGridTest, DragsSelectRectanglesAndCtrlToggles)
{
    // The press alone selects its cell at once.
    mouse(QEvent::MouseButtonPress, centre(1, 0));
    EXPECT_EQ(Cells({{1, 0}}), selectedCells());
    mouse(QEvent::MouseMove, centre(3, 1));
    // Checked before the release, since letting go of the button returns the info to mode 0.
    EXPECT_EQ(1, grid->infoMode()) << "a 3 x 2 drag shows the selection's size";
    mouse(QEvent::MouseButtonRelease, centre(3, 1));
    EXPECT_EQ(Cells({{1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}, {3, 1}}), selectedCells());
    EXPECT_EQ(0, grid->infoMode());

    // A plain press starts over; Ctrl toggles the covered cells and keeps the rest.
    drag(centre(0, 0), centre(0, 1));
    EXPECT_EQ(Cells({{0, 0}, {0, 1}}), selectedCells());
    // The drag covers (0, 1), which was selected and goes off, and (1, 1), which was not and comes
    // on; (0, 0) is not covered and stays.
    drag(centre(0, 1), centre(1, 1), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(Cells({{0, 0}, {1, 1}}), selectedCells());
    // Shift does the same.
    mouse(QEvent::MouseButtonPress, centre(0, 0), Qt::LeftButton, Qt::ShiftModifier);
    mouse(QEvent::MouseButtonRelease, centre(0, 0), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(Cells({{1, 1}}), selectedCells());

    // A drag that leaves the grid selects the covered cells inside it; the
    // info clamps to the grid and knows the cursor is outside.
    mouse(QEvent::MouseButtonPress, centre(2, 1));
    // The grid ends at x = 360 and y = 180, so this point is past its right and bottom edges. From
    // (2, 1) the rectangle is cut to columns 2 and 3 and rows 1 down to 0.
    mouse(QEvent::MouseMove, QPoint(395, 195));
    EXPECT_FALSE(grid->cursorInside());
    mouse(QEvent::MouseButtonRelease, QPoint(395, 195));
    EXPECT_EQ(Cells({{2, 0}, {2, 1}, {3, 0}, {3, 1}}), selectedCells());
    EXPECT_FALSE(grid->isModified()) << "selecting is no edit";
}

TEST_F(PatchGridTest, TheRightButtonDoesTheOtherMode)
{
    struct Case
    {
        PatchGrid::EnumMouseMode mode;
        Qt::MouseButton button;
        bool pans;
        PatchGrid::EnumMouseMode kept; // the mode the grid then works in
    };
    // The order matters for the last row: asking for no mode leaves the grid in the pan mode that
    // the row before it set.
    const Case cases[] = {
        {PatchGrid::MouseModeSelect, Qt::LeftButton, false, PatchGrid::MouseModeSelect},
        {PatchGrid::MouseModeSelect, Qt::RightButton, true, PatchGrid::MouseModeSelect},
        {PatchGrid::MouseModePan, Qt::LeftButton, true, PatchGrid::MouseModePan},
        {PatchGrid::MouseModePan, Qt::RightButton, false, PatchGrid::MouseModePan},
        // No mode is no change: the grid keeps panning.
        {PatchGrid::MouseModeNone, Qt::LeftButton, true, PatchGrid::MouseModePan},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + (c.button == Qt::LeftButton ? " left" : " right"));
        // A panning case moves the view by 0.4 and a selecting one leaves cells selected. Both are
        // undone here, so that centre() and the expected selection are right for the next case.
        grid->deselectAll();
        grid->fitGrid();
        grid->setMouseMode(c.mode);
        EXPECT_EQ(c.kept, grid->mouseMode());
        EXPECT_EQ(c.kept == PatchGrid::MouseModePan ? Qt::OpenHandCursor : Qt::ArrowCursor,
                  grid->cursor().shape());
        float gx0 = 0, gy0 = 0;
        // The grid point under the press, read before the drag moves the view.
        grid->widgetToGrid(centre(0, 0), gx0, gy0);
        mouse(QEvent::MouseButtonPress, centre(0, 0), c.button);
        EXPECT_EQ(c.pans ? Qt::ClosedHandCursor : Qt::ArrowCursor, grid->cursor().shape());
        mouse(QEvent::MouseMove, centre(1, 0), c.button);
        float gx1 = 0, gy1 = 0;
        // Read at the new cursor position with the button still down, so the view has to follow
        // the move itself and not wait for the release.
        grid->widgetToGrid(centre(1, 0), gx1, gy1);
        mouse(QEvent::MouseButtonRelease, centre(1, 0), c.button);
        if (c.pans) {
            EXPECT_TRUE(selectedCells().empty());
            // The grid point that was under the press is under the cursor now.
            EXPECT_NEAR(gx0, gx1, 1e-4f);
            EXPECT_NEAR(gy0, gy1, 1e-4f);
            EXPECT_FLOAT_EQ(0.4f, grid->panX()) << "80 pixels of 400 are 0.4 view units";
        } else {
            EXPECT_EQ(Cells({{0, 0}, {1, 0}}), selectedCells());
            EXPECT_FLOAT_EQ(0.0f, grid->panX());
        }
        // After the release the closed hand has to give way to the cursor of the mode the grid is
        // in, which the other button did not change.
        EXPECT_EQ(c.kept == PatchGrid::MouseModePan ? Qt::OpenHandCursor : Qt::ArrowCursor,
                  grid->cursor().shape());
    }
}

// The number the cursor info draws from its digit quads (lowest digit
// first, unused quads empty); -1 when a quad shows no glyph of the atlas.
int shownNumber(const DigitsGL& digits, const float* vertices, const float* texCoords)
{
    int value = 0;
    int scale = 1;
    for (int quad = 0; quad < PatchGrid::kInfoDigits; ++quad, scale *= 10) {
        // A quad is four corners of x and y, eight floats, in both arrays.
        const float* v = vertices + quad * 8;
        const float* t = texCoords + quad * 8;
        // The first empty quad ends the number. If the very first one is empty the result is 0,
        // which matches no expected value because columns, rows and sizes count from 1.
        if (std::all_of(v, v + 8, [](float f) { return f == 0.0f; }))
            break;
        int digit = -1;
        // Compares the floats exactly, so the grid must hand on the atlas's texture coordinates
        // unchanged.
        for (int d = 0; d < 10 && digit < 0; ++d)
            if (std::equal(t, t + 8, digits.glyph(unsigned(d)).texCoords))
                digit = d;
        if (digit < 0)
            return -1;
        // Quads showing 2 and then 1 give 2 * 1 + 1 * 10 = 12.
        value += digit * scale;
    }
    return value;
}

TEST_F(PatchGridTest, CursorInfoCountsColumnsAndRowsFromOne)
{
    // The first half of an info array holds the column's digits and the second half the row's; the
    // size arrays are split the same way into width and height.
    const int half = PatchGrid::kInfoArrayFloats / 2;
    struct Row
    {
        const char* name;
        std::function<void()> pointer;
        int mode;
        std::vector<int> shown; // column, row, then the selection's size in mode 1
    };
    const Row rows[] = {
        {"over the bottom-left cell", [this] { mouse(QEvent::MouseMove, centre(0, 0), Qt::NoButton); }, 0, {1, 1}},
        {"over the top-right cell", [this] { mouse(QEvent::MouseMove, centre(3, 1), Qt::NoButton); }, 0, {4, 2}},
        {"right of the grid: clamped to the last column", [this] {
             // y = 60 is the middle of row 1, while x = 395 lies past the grid's right edge at
             // 360. The column is held at the last one, shown as 4, and the row is shown as 2.
             mouse(QEvent::MouseMove, QPoint(395, 60), Qt::NoButton);
         }, 0, {4, 2}},
        {"a drag over 3 x 2 cells", [this] {
             // The button stays down, because the selection's size is shown just during a drag.
             // The cursor ends in column 4, row 2, and columns 1 to 3 by rows 0 to 1 make 3 x 2.
             mouse(QEvent::MouseButtonPress, centre(1, 0));
             mouse(QEvent::MouseMove, centre(3, 1));
         }, 1, {4, 2, 3, 2}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.pointer();
        ASSERT_EQ(row.mode, grid->infoMode());
        std::vector<int> shown = {shownNumber(grid->digits(), grid->infoDigitVertices(), grid->infoDigitTexCoords()),
                                  shownNumber(grid->digits(), grid->infoDigitVertices() + half,
                                              grid->infoDigitTexCoords() + half)};
        if (row.mode == 1) {
            shown.push_back(
                shownNumber(grid->digits(), grid->infoSizeDigitVertices(), grid->infoSizeDigitTexCoords()));
            shown.push_back(shownNumber(grid->digits(), grid->infoSizeDigitVertices() + half,
                                        grid->infoSizeDigitTexCoords() + half));
        }
        EXPECT_EQ(row.shown, shown);
    }
    // Ends the drag that the last row left open.
    mouse(QEvent::MouseButtonRelease, centre(3, 1));
}

TEST_F(PatchGridTest, TheSameSizeAgainChangesNothing)
{
    drag(centre(1, 1), centre(2, 1));
    // Moves the view off its fitted place, so that a needless refit would show as a pan of 0.
    grid->pan(1.0f, 0.0f);
    const float panX = grid->panX();
    grid->setGridSize(QSize(4, 2));
    EXPECT_EQ(Cells({{1, 1}, {2, 1}}), selectedCells());
    EXPECT_FLOAT_EQ(panX, grid->panX());
    EXPECT_FALSE(grid->isModified());

    // A real change of size drops the selection, fits the view again and counts as an edit.
    grid->setGridSize(QSize(5, 2));
    EXPECT_TRUE(grid->isModified());
    EXPECT_TRUE(selectedCells().empty());
    EXPECT_FLOAT_EQ(0.0f, grid->panX());
}

TEST_F(PatchGridTest, FixturesShowBrighterAndSelectedCellsRed)
{
    // Read before anything is patched or selected, as the reference for a plain cell.
    const auto empty = pixel(*grid, centre(0, 0).x(), centre(0, 0).y());
    drag(centre(1, 1), centre(1, 1));
    // The arguments are lamp mode, footprint, numbering mode, first universe and first port.
    grid->patchSelected(Lamp::RGB, 3, 0, 1, 1);
    // Selected cells are drawn red, so the fixture has to be deselected before its own brightness
    // can be read.
    grid->deselectAll();
    drag(centre(2, 0), centre(2, 0));
    const auto fixture = pixel(*grid, centre(1, 1).x(), centre(1, 1).y());
    const auto selected = pixel(*grid, centre(2, 0).x(), centre(2, 0).y());
    // The grid starts at x = 40 and y = 20, so (5, 5) is outside it.
    const auto background = pixel(*grid, 5, 5);

    EXPECT_EQ((std::array<int, 3>{0, 0, 0}), background);
    // Normal cells are grey at half strength, a fixture shows white through.
    EXPECT_NEAR(36, empty[0], 6);
    EXPECT_EQ(empty[0], empty[1]);
    EXPECT_GT(fixture[0], 140);
    EXPECT_EQ(fixture[0], fixture[2]);
    EXPECT_GT(selected[0], 90);
    EXPECT_EQ(0, selected[1]);
}

TEST_F(PatchGridTest, AddressDigitsSitInTheirBands)
{
    // Universe 123, port 7: two universe digits and the port digit alone,
    // each number centred on the cell.
    drag(centre(3, 0), centre(3, 0));
    grid->patchSelected(Lamp::Dimmer, 1, 0, 123, 7);
    // Five quads of four vertices for a fixture: two for the universe and three for the port.
    // Universe 123 therefore shows as 23.
    ASSERT_EQ(20, grid->digitVertexCount());
    const float* v = grid->digitVertices();
    const float* t = grid->digitTexCoords();
    ASSERT_NE(nullptr, v);
    float x0 = 0, y0 = 0;
    grid->cellToGrid(3, 0, x0, y0);
    const DigitsGL& digits = grid->digits();
    auto expectGlyph = [&](int quad, unsigned digit) {
        for (int i = 0; i < 8; ++i)
            EXPECT_FLOAT_EQ(digits.glyph(digit).texCoords[i], t[quad * 8 + i]) << "quad " << quad;
    };
    // Lowest digit first, at the right.
    expectGlyph(0, 3);
    expectGlyph(1, 2);
    expectGlyph(2, 7);
    // Compares the right edges of the two quads; index 2 is the x of a quad's second corner.
    EXPECT_LT(v[1 * 8 + 2], v[0 * 8 + 2] + 1e-6f) << "the 2 stands left of the 3";
    // The universe stands in the upper band of the cell, from 0.55 to 0.9 of its height, and the
    // port in the lower one, from 0.1 to 0.45.
    EXPECT_NEAR(y0 + 0.55f, v[1], 1e-5f);
    EXPECT_NEAR(y0 + 0.9f, v[5], 1e-5f);
    EXPECT_NEAR(y0 + 0.1f, v[16 + 1], 1e-5f);
    EXPECT_NEAR(y0 + 0.45f, v[16 + 5], 1e-5f);
    // The middle between the left edge of the 2 and the right edge of the 3 is the middle of the
    // cell; the single port digit below is centred by its own two edges.
    EXPECT_NEAR(x0 + 0.5f, (v[8 + 0] + v[0 + 2]) / 2.0f, 1e-5f);
    EXPECT_NEAR(x0 + 0.5f, (v[16 + 0] + v[16 + 2]) / 2.0f, 1e-5f);
    // Quads 3 and 4, floats 24 to 39, belong to the port digits that 7 does not need.
    for (int i = 24; i < 40; ++i)
        EXPECT_EQ(0.0f, v[i]) << "unused port digits are empty";
}

TEST_F(PatchGridTest, AddressDigitsAreLeftOutBelowZoom003)
{
    // A larger view, so that a cell is some 24 pixels wide at these zooms.
    grid->resize(1600, 800);
    patchtest::prepare(*grid);
    // centre() is wrong at this widget size, so the point comes from patchtest::cellPoint().
    drag(patchtest::cellPoint(*grid, 1, 0), patchtest::cellPoint(*grid, 1, 0));
    grid->patchSelected(Lamp::Dimmer, 1, 0, 1, 1);
    grid->deselectAll();
    ASSERT_EQ(20, grid->digitVertexCount());
    // The widget pixel at the middle of the universe digit's quad: black
    // where the digit is drawn, the fixture's white otherwise.
    const auto digitPixel = [this] {
        // Takes the quad's middle from its corners, applies zoom and pan to get view units, and
        // maps those to pixels. View x runs from -1 to 1; view y runs from -aspect to aspect and
        // upwards, hence the division and the flip.
        const float* v = grid->digitVertices();
        const float x = ((v[0] + v[2]) / 2.0f) * grid->zoom() + grid->panX();
        const float y = ((v[1] + v[5]) / 2.0f) * grid->zoom() + grid->panY();
        return pixel(*grid, int((x + 1.0f) / 2.0f * float(grid->width())),
                     int((1.0f - y / grid->aspect()) / 2.0f * float(grid->height())))[0];
    };
    // 0.03 itself still draws the digits, so the limit is inclusive. The last row shows that they
    // come back after having been left out.
    const struct
    {
        float zoom;
        bool drawn;
    } rows[] = {{0.031f, true}, {0.03f, true}, {0.029f, false}, {0.05f, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.zoom);
        grid->setZoom(row.zoom);
        if (row.drawn) {
            EXPECT_LT(digitPixel(), 60);
        } else {
            EXPECT_GT(digitPixel(), 140);
        }
    }
}

TEST_F(PatchGridTest, ALoadNeverLeavesFreedFixtureArraysToDraw)
{
    Patch withFixtures;
    withFixtures.setWidth(4);
    withFixtures.setHeight(2);
    // The second argument is the cell's index times three, counted along the rows from the bottom
    // left: row 1, column 1 in a grid 4 wide is index 5, so 15.
    withFixtures.addLamp(1, 0, Lamp(Lamp::RGB, (4 * 1 + 1) * 3, 3));
    withFixtures.addLamp(1, 3, Lamp(Lamp::RGB, 0, 3));

    Patch sameSizeEmpty;
    sameSizeEmpty.setWidth(4);
    sameSizeEmpty.setHeight(2);

    struct Case
    {
        const char* what;
        QSize size;
        const Patch* next;
    };
    // Each next load keeps the grid's size, the second because no patch means 32 x 16, so a change
    // of size cannot be what clears the fixture arrays.
    const Case cases[] = {
        {"an empty patch of the same size", QSize(4, 2), &sameSizeEmpty},
        {"no patch on the default grid", QSize(32, 16), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        withFixtures.setWidth(c.size.width());
        withFixtures.setHeight(c.size.height());
        grid->loadPatch(&withFixtures);
        ASSERT_EQ(2u, grid->lamps().size());
        // Two fixtures of four vertices each.
        EXPECT_EQ(8, grid->fixtureVertexCount());
        // In a grid 32 wide index 5 is cell (5, 0), and centre() does not hold there, so that case
        // goes without pixel checks.
        const QPoint at = grid->gridSize() == QSize(4, 2) ? centre(1, 1) : QPoint(-1, -1);
        if (at.x() >= 0) {
            EXPECT_GT(pixel(*grid, at.x(), at.y())[0], 140);
        }

        grid->loadPatch(c.next);
        EXPECT_EQ(c.size, grid->gridSize());
        EXPECT_TRUE(grid->lamps().empty());
        EXPECT_EQ(0, grid->fixtureVertexCount());
        EXPECT_EQ(0, grid->digitVertexCount());
        // Draws straight after the load, also in the case that reads no pixel, so that arrays left
        // over from the old fixtures would be used here.
        grid->updateGL();
        if (at.x() >= 0) {
            EXPECT_NEAR(36, pixel(*grid, at.x(), at.y())[0], 6);
        }
    }

    // A load of the same size with as many fixtures rebuilds them in place.
    withFixtures.setWidth(4);
    withFixtures.setHeight(2);
    grid->loadPatch(&withFixtures);
    grid->loadPatch(&withFixtures);
    ASSERT_NE(nullptr, grid->fixtureVertices());
    EXPECT_EQ(8, grid->fixtureVertexCount());
    EXPECT_GT(pixel(*grid, centre(1, 1).x(), centre(1, 1).y())[0], 140);
}

TEST_F(PatchGridTest, APatchBeyondTheLargestGridIsAFailedAllocation)
{
    struct Case
    {
        int width;
        int height;
    };
    // The first has twice the cells of the largest grid. 65536 * 65536 is 2^32, which wraps to 0
    // in 32 bits, so a limit tested on a 32-bit product would let it through. The last has a
    // negative width.
    const Case cases[] = {{1024, 512}, {4096, 4096}, {65536, 65536}, {-4, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // Back to the default grid, so that each case has to lose cells it really had.
        grid->loadPatch(nullptr);
        Patch huge;
        huge.setWidth(c.width);
        huge.setHeight(c.height);
        huge.addLamp(1, 0, Lamp(Lamp::RGB, 3, 3));
        grid->loadPatch(&huge);
        EXPECT_FALSE(grid->hasCells());
        EXPECT_EQ(QSize(0, 0), grid->gridSize());
        EXPECT_EQ(0, grid->cellVertexCount());
        EXPECT_TRUE(grid->lamps().empty());
        EXPECT_EQ(nullptr, grid->createPatch());
        // Nothing to draw, nothing to select or patch.
        EXPECT_EQ((std::array<int, 3>{0, 0, 0}), pixel(*grid, 200, 100));
        // Selecting and patching must cope with a grid that has no cells at all.
        drag(QPoint(10, 10), QPoint(390, 190));
        grid->patchSelected(Lamp::RGB, 3, 0, 1, 1);
        EXPECT_TRUE(grid->lamps().empty());
    }

    // The largest grid is held.
    Patch largest;
    largest.setWidth(1024);
    largest.setHeight(256);
    // The top right cell: index 1024 * 255 + 1023 = 262143, which has to come back as column 1023,
    // row 255.
    largest.addLamp(2, 0, Lamp(Lamp::RGB, (1024 * 255 + 1023) * 3, 3));
    grid->loadPatch(&largest);
    EXPECT_EQ(QSize(1024, 256), grid->gridSize());
    ASSERT_EQ(1u, grid->lamps().size());
    EXPECT_EQ(1023, grid->lamps().byAddress().begin()->second.column);
    EXPECT_EQ(255, grid->lamps().byAddress().begin()->second.row);
}

TEST_F(PatchGridTest, PatchingAndDeletingKeepTheSelection)
{
    drag(centre(0, 0), centre(1, 0));
    grid->patchSelected(Lamp::RGB, 3, 12, 1, 1);
    EXPECT_TRUE(grid->isModified());
    EXPECT_EQ(2u, grid->lamps().size());
    EXPECT_EQ(Cells({{0, 0}, {1, 0}}), selectedCells());

    // Delete with one of them selected removes only that one.
    grid->clearModified();
    // The plain press drops the old selection, so just the fixture at column 1 is up for deletion.
    drag(centre(1, 0), centre(1, 0));
    grid->unpatchSelected();
    EXPECT_TRUE(grid->isModified());
    ASSERT_EQ(1u, grid->lamps().size());
    // The fixture left over is the one in column 0, and the emptied cell stays selected.
    EXPECT_EQ(0, grid->lamps().byAddress().begin()->second.column);
    EXPECT_EQ(Cells({{1, 0}}), selectedCells());

    // With nothing selected neither does anything.
    grid->deselectAll();
    grid->clearModified();
    grid->unpatchSelected();
    grid->patchSelected(Lamp::RGB, 3, 0, 1, 1);
    EXPECT_FALSE(grid->isModified());
    EXPECT_EQ(1u, grid->lamps().size());

    // Deleting selected cells without fixtures still counts as an edit.
    drag(centre(3, 1), centre(3, 1));
    // Cell (3, 1) was never patched, so the fixture count stays at 1 while the grid still becomes
    // modified.
    grid->unpatchSelected();
    EXPECT_TRUE(grid->isModified());
    EXPECT_EQ(1u, grid->lamps().size());
}

} // namespace
