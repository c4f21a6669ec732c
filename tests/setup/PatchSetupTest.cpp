// The patch editor page as the stage panel uses it: whether it is modified,
// the patch it builds, the tool bar and the address bar, and the lamp-mode
// and numbering-mode popups.
#include "AddressPopup.h"
#include "AddressPopupContent.h"
#include "GlimButton.h"
#include "Lamp.h"
#include "LampPopup.h"
#include "LampPopupContent.h"
#include "NumberEntry.h"
#include "Patch.h"
#include "PatchAddressPanel.h"
#include "PatchGrid.h"
#include "PatchGridPanel.h"
#include "PatchSetup.h"
#include "PatchTestSupport.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>

#include <functional>
#include <memory>

namespace {

using patchtest::addressIconColour;
using patchtest::click;
using patchtest::type;

// Works the whole page as an operator would, by typing in its fields and clicking its buttons, and
// checks what reaches the grid and the patch built from it. The tool bar changes the grid's size,
// mouse mode and view; the address bar gathers lamp mode, footprint, numbering mode, universe and
// port and sends them to the grid on Apply. Edits set the page's modified mark, while loading and
// choosing modes do not, so many tests check the mark next to the result. Icons are told apart by
// the colour in the middle of a rendered button, which the test images make distinct. Popups are
// opened by a click on their button before their content is used.
QColor shownColour(QWidget* button)
{
    const QImage image = widgettest::render(*button);
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// Holds one shown page per test, together with helpers that go through its widgets, so that the
// connections between the bars and the grid are tested too.
class PatchSetupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setup = std::make_unique<PatchSetup>(images.setup);
        setup->resize(900, 400);
        setup->show();
        patchtest::waitExposed(*setup);
        // The grid is prepared after the page has been laid out and exposed, since its size comes
        // from the page's layout.
        patchtest::prepare(*setup->grid());
    }

    void TearDown() override
    {
        // The page gives up its GL resources while its widgets still exist; destroying it comes
        // second.
        setup->releaseGL();
        setup.reset();
    }

    PatchGrid* grid() const { return setup->grid(); }
    PatchGridPanel* tools() const { return setup->gridPanel(); }
    PatchAddressPanel* address() const { return setup->addressPanel(); }

    // Takes the grid as it stands, because these tests change its size and no fixed arithmetic
    // would fit them all.
    QPoint cellPoint(int column, int row) const { return patchtest::cellPoint(*grid(), column, row); }

    // Both corners are included: (3, 3) to (4, 4) selects four cells.
    void selectCells(int c0, int r0, int c1, int r1) { patchtest::selectCells(*grid(), c0, r0, c1, r1); }

    // Types both fields and then applies them together. The fields hold the values to 1..512, so
    // the grid may end up with another size than the one asked for.
    void resizeGrid(int width, int height)
    {
        type(tools()->widthEntry(), width);
        type(tools()->heightEntry(), height);
        click(tools()->applyButton());
    }

    // A button's index is its lamp mode. The popup is looked up after the click that opens it. A
    // failed ASSERT leaves just this helper, and the calling test goes on.
    void chooseLampMode(int mode)
    {
        click(address()->lampButton());
        ASSERT_NE(nullptr, address()->lampPopup());
        click(address()->lampPopup()->content()->button(mode));
    }

    // Works like chooseLampMode(), with the numbering mode as the button's index.
    void chooseNumberingMode(int mode)
    {
        click(address()->addressButton());
        ASSERT_NE(nullptr, address()->addressPopup());
        click(address()->addressPopup()->content()->button(mode));
    }

    // Declared before the page that is built from it, so it outlives the page.
    patchtest::Images images;
    std::unique_ptr<PatchSetup> setup;
};

TEST_F(PatchSetupTest, ANewPageIsAnUnmodifiedEmpty32By16Grid)
{
    // Closing the editor now must neither restart the output nor mark the show.
    EXPECT_FALSE(setup->isModified());
    EXPECT_EQ(QSize(32, 16), grid()->gridSize());
    EXPECT_EQ(32, tools()->widthEntry()->value());
    EXPECT_EQ(16, tools()->heightEntry()->value());
    // The page gives no patch at all here, not an empty one, so callers have to expect null.
    EXPECT_EQ(nullptr, setup->createPatch());
    // The bars take their bands; the grid the rest.
    EXPECT_EQ(QRect(0, 0, 900, 60), tools()->geometry());
    EXPECT_EQ(QRect(0, 340, 900, 60), address()->geometry());
    EXPECT_EQ(QRect(0, 60, 900, 280), grid()->geometry());
    // The address bar starts at Generic Dimmer, footprint 1, numbering mode
    // 0, universe 1, port 1, priority from the settings' default.
    EXPECT_EQ(Lamp::Dimmer, address()->lampMode());
    EXPECT_EQ(1, address()->footprintEntry()->value());
    EXPECT_EQ(0, address()->addressMode());
    EXPECT_EQ(1, address()->universeEntry()->value());
    EXPECT_EQ(1, address()->portEntry()->value());
    EXPECT_EQ(100, address()->priority());
    // Every field is at least a fingertip in both directions.
    for (NumberEntry* entry : {tools()->widthEntry(), tools()->heightEntry(), address()->priorityEntry(),
                               address()->footprintEntry(), address()->universeEntry(), address()->portEntry()}) {
        EXPECT_GE(entry->width(), 40) << entry->toolTip().toStdString();
        EXPECT_GE(entry->height(), 40) << entry->toolTip().toStdString();
    }
}

TEST_F(PatchSetupTest, LoadingShowsThePatchAndLeavesThePageUnmodified)
{
    Patch patch;
    patch.setWidth(6);
    patch.setHeight(3);
    patch.setPriority(42);
    // Position 15 is cell index 5, the last cell of the bottom row in a grid 6 wide.
    patch.addLamp(9, 0, Lamp(Lamp::RGB, 15, 3));
    setup->loadPatch(&patch);
    // The load changed the size and the priority, which count as edits when the operator makes
    // them in the fields.
    EXPECT_FALSE(setup->isModified());
    EXPECT_EQ(QSize(6, 3), grid()->gridSize());
    EXPECT_EQ(6, tools()->widthEntry()->value());
    EXPECT_EQ(3, tools()->heightEntry()->value());
    EXPECT_EQ(42, address()->priority());
    EXPECT_EQ(1u, grid()->lamps().size());

    // No patch: an empty default grid; the priority stays as it was.
    selectCells(0, 0, 2, 1);
    setup->loadPatch(nullptr);
    EXPECT_FALSE(setup->isModified());
    EXPECT_EQ(QSize(32, 16), grid()->gridSize());
    EXPECT_TRUE(grid()->lamps().empty());
    EXPECT_FALSE(grid()->isCellSelected(0, 0));
    EXPECT_EQ(42, address()->priority());
    EXPECT_EQ(32, tools()->widthEntry()->value());
}

TEST_F(PatchSetupTest, AShowPatchBeyondTheLargestGridLeavesTheRigItsPatch)
{
    Patch huge;
    // The grid holds at most 1024 x 256 cells, so this patch cannot be shown.
    huge.setWidth(2048);
    huge.setHeight(2048);
    huge.setPriority(77);
    huge.addLamp(1, 0, Lamp(Lamp::RGB, 0, 3));
    setup->loadPatch(&huge);
    EXPECT_FALSE(grid()->hasCells());
    // The stage panel installs a patch only from a modified editor: the
    // loaded one keeps going out.
    EXPECT_FALSE(setup->isModified());
    // The priority is taken over although the grid could not hold the patch.
    EXPECT_EQ(77, address()->priority());
}

TEST_F(PatchSetupTest, TheSameSizeIsNoChangeAndANewSizeIs)
{
    // Applying the size the grid already has must not mark the page.
    resizeGrid(32, 16);
    EXPECT_FALSE(setup->isModified());
    resizeGrid(16, 8);
    EXPECT_TRUE(setup->isModified());
    EXPECT_EQ(QSize(16, 8), grid()->gridSize());
    // The fields cannot leave 1..512.
    resizeGrid(9999, 0);
    EXPECT_EQ(QSize(512, 1), grid()->gridSize());
}

TEST_F(PatchSetupTest, APriorityChangeAloneGivesTheSameFixturesAtTheNewPriority)
{
    Patch patch;
    patch.setWidth(4);
    patch.setHeight(2);
    patch.setPriority(100);
    patch.addLamp(3, 10, Lamp(Lamp::CMY, 15, 3));
    // Footprint 12 is more than the 8 slots the mode needs, as a loaded patch may have it.
    patch.addLamp(4, 0, Lamp(Lamp::SevenColor, 0, 12));
    setup->loadPatch(&patch);

    type(address()->priorityEntry(), 150);
    ASSERT_TRUE(setup->isModified());
    // createPatch() hands over a new patch that the caller has to delete.
    std::unique_ptr<Patch> made(setup->createPatch());
    ASSERT_TRUE(made);
    EXPECT_EQ(150, made->priority());
    EXPECT_EQ(4, made->width());
    EXPECT_EQ(2, made->height());
    ASSERT_EQ(2u, made->universes().size());
    // The fixtures have to come back unchanged under their own universes, 3 and 4, and not be
    // numbered afresh from the address bar's fields.
    EXPECT_EQ(patch.universes().at(3)->lamps, made->universes().at(3)->lamps);
    EXPECT_EQ(patch.universes().at(4)->lamps, made->universes().at(4)->lamps);

    setup->clearModified();
    EXPECT_FALSE(setup->isModified());
}

TEST_F(PatchSetupTest, TheFootprintIsNeverBelowTheLampModes)
{
    struct Step
    {
        const char* what;
        int typedFootprint; // 0: leave the field alone
        int mode;
        int footprint;
    };
    // The steps build on each other: the field keeps what the step before left in it. RGB raises 1
    // to 3, and the 3 is what Generic Dimmer then leaves alone.
    const Step steps[] = {
        {"RGB raises 1 to 3", 0, Lamp::RGB, 3},
        {"Generic Dimmer leaves 3", 0, Lamp::Dimmer, 3},
        {"10 stays 10 with RGB16", 10, Lamp::RGB16, 10},
        {"7Color raises 2 to 8", 2, Lamp::SevenColor, 8},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.typedFootprint)
            type(address()->footprintEntry(), s.typedFootprint);
        chooseLampMode(s.mode);
        EXPECT_EQ(s.mode, address()->lampMode());
        EXPECT_EQ(s.footprint, address()->footprintEntry()->value());
    }
    EXPECT_FALSE(setup->isModified()) << "choosing modes is no edit";

    // A footprint typed below the mode's after choosing it is raised by Apply.
    QSignalSpy patchSpy(address(), &PatchAddressPanel::patch);
    // The mode comes first: choosing it after typing 1 would raise the field at once, and Apply
    // would have nothing left to correct.
    chooseLampMode(Lamp::RGB);
    type(address()->footprintEntry(), 1);
    resizeGrid(4, 2);
    selectCells(0, 1, 3, 1);
    click(address()->applyButton());
    ASSERT_EQ(1, patchSpy.count());
    // Argument 1 of the signal is the footprint. It already carries the raised 3, and the field
    // shows the same value.
    EXPECT_EQ(3, patchSpy.at(0).at(1).toInt());
    EXPECT_EQ(3, address()->footprintEntry()->value());
    ASSERT_EQ(4u, grid()->lamps().size());
    for (const auto& entry : grid()->lamps().byAddress())
        EXPECT_EQ(3, entry.second.footprint);

    // The grid raises it too when asked directly, even from 0.
    grid()->deselectAll();
    selectCells(0, 0, 1, 0);
    // Calls the page directly, past the address bar and its correction, with footprint 0 for a
    // mode that needs 6.
    setup->onPatch(Lamp::RGB16, 0, 12, 5, 1);
    std::unique_ptr<Patch> made(setup->createPatch());
    ASSERT_TRUE(made);
    const Patch::sUniverse* u5 = made->universes().at(5);
    // The fixtures are keyed by a slot counted from 0, so port 1 is key 0 and the next fixture,
    // six slots on, is key 6.
    ASSERT_EQ(2u, u5->lamps.size());
    EXPECT_EQ(6, u5->lamps.at(0).footprint);
    EXPECT_EQ(6, u5->lamps.at(6).footprint) << "the second fixture starts after the first one's six slots";
}

TEST_F(PatchSetupTest, ToolBarButtonsSetTheGridsMouseModeAndView)
{
    // Taken while the page is still in select mode, as the reference for the icon checks below.
    const QColor arrow = shownColour(tools()->mouseModeButton());
    const float fitted = grid()->zoom();
    struct Row
    {
        const char* name;
        std::function<void()> before;
        GlimButton* button;
        int mode;
        bool handIcon;
        float zoom;
    };
    // The rows run in order on one page: the first click goes to pan, the second back to select,
    // and the third row starts from there.
    const Row rows[] = {
        {"mouse mode: from select to pan", nullptr, tools()->mouseModeButton(), PatchGrid::MouseModePan, true, fitted},
        {"mouse mode: back to select", nullptr, tools()->mouseModeButton(), PatchGrid::MouseModeSelect, false, fitted},
        {"Reset View after a pan and a zoom fits the grid again", [this, fitted] {
             grid()->pan(3.0f, -2.0f);
             grid()->setZoom(fitted * 3.0f);
         }, tools()->resetViewButton(), PatchGrid::MouseModeSelect, false, fitted},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.before)
            row.before();
        click(row.button);
        EXPECT_EQ(row.mode, grid()->mouseMode());
        EXPECT_EQ(row.mode, tools()->mouseMode());
        // The hand is recognised simply as a colour other than the arrow's.
        EXPECT_EQ(row.handIcon, shownColour(tools()->mouseModeButton()) != arrow);
        // Checked after each row, so the mouse mode button is also shown to leave zoom and pan
        // alone.
        EXPECT_FLOAT_EQ(row.zoom, grid()->zoom());
        EXPECT_FLOAT_EQ(0.0f, grid()->panX());
        EXPECT_FLOAT_EQ(0.0f, grid()->panY());
    }
    EXPECT_EQ(QStringLiteral("Reset View"), tools()->resetViewButton()->toolTip());
}

TEST_F(PatchSetupTest, ApplyAndDeleteOnlyEditWithASelection)
{
    // Nothing is selected yet, so neither button has a cell to work on.
    click(address()->applyButton());
    click(address()->deleteButton());
    EXPECT_FALSE(setup->isModified());
    selectCells(3, 3, 4, 4);
    click(address()->deleteButton());
    EXPECT_TRUE(setup->isModified()) << "selected cells without fixtures";
    // Cleared so that the mark checked next can come from Apply alone.
    setup->clearModified();
    click(address()->applyButton());
    EXPECT_TRUE(setup->isModified());
    EXPECT_EQ(4u, grid()->lamps().size());
    EXPECT_TRUE(grid()->isCellSelected(3, 3)) << "the selection stays";
}

TEST_F(PatchSetupTest, TheLampPopupPicksTheFixtureTypeItShows)
{
    // The address bar's icons are numbered through: lamp mode i has icon 1 + i, and numbering mode
    // i has icon 10 + i.
    EXPECT_EQ(addressIconColour(1 + Lamp::Dimmer), shownColour(address()->lampButton()));
    click(address()->lampButton());
    LampPopup* popup = address()->lampPopup();
    ASSERT_NE(nullptr, popup);
    EXPECT_TRUE(popup->isVisible());
    LampPopupContent* content = popup->content();
    ASSERT_EQ(9, content->buttonCount());
    EXPECT_EQ(4, content->columns());
    EXPECT_EQ(3, content->rows());
    // 4 + 4 + 1: the ninth alone at the left of the third row.
    const QPoint first = content->button(0)->pos();
    const QSize cell = content->button(0)->size();
    // With four columns, button 8 falls in row 2, column 0, and button 7 in row 1, column 3.
    EXPECT_EQ(first + QPoint(0, 2 * cell.height()), content->button(8)->pos());
    EXPECT_EQ(first + QPoint(3 * cell.width(), cell.height()), content->button(7)->pos());
    ASSERT_NE(nullptr, content->marker());
    // The marker sits behind the button of the current mode, which is the first one on a new page.
    EXPECT_EQ(first, content->marker()->pos());
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(addressIconColour(1 + i), shownColour(content->button(i))) << "button " << i;

    click(content->button(Lamp::RGB16));
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(Lamp::RGB16, address()->lampMode());
    EXPECT_EQ(addressIconColour(1 + Lamp::RGB16), shownColour(address()->lampButton()));
    // Picking the mode raised the footprint from 1 to the 6 slots that RGB (16-bit) needs.
    EXPECT_EQ(6, address()->footprintEntry()->value());

    // Opened again: the same popup, the marker behind the sixth button.
    click(address()->lampButton());
    // The popup is made once and shown again, so pointers to it and its content stay valid between
    // openings.
    EXPECT_EQ(popup, address()->lampPopup());
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(content->button(Lamp::RGB16)->pos(), content->marker()->pos());
    EXPECT_TRUE(content->marker()->isVisibleTo(content));

    // The current mode again: the popup closes and nothing changes.
    type(address()->footprintEntry(), 9);
    click(address()->lampButton());
    click(content->button(Lamp::RGB16));
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(9, address()->footprintEntry()->value());
    EXPECT_EQ(Lamp::RGB16, address()->lampMode());
}

TEST_F(PatchSetupTest, TheNumberingPopupPicksTheModeItShowsAndApplyUsesIt)
{
    EXPECT_EQ(addressIconColour(10), shownColour(address()->addressButton()));
    click(address()->addressButton());
    AddressPopup* popup = address()->addressPopup();
    ASSERT_NE(nullptr, popup);
    AddressPopupContent* content = popup->content();
    ASSERT_EQ(16, content->buttonCount());
    EXPECT_EQ(4, content->columns());
    EXPECT_EQ(4, content->rows());
    const QSize cell = content->button(0)->size();
    // Button 14 is in row 14 / 4 = 3 and column 14 % 4 = 2.
    EXPECT_EQ(content->button(0)->pos() + QPoint(2 * cell.width(), 3 * cell.height()),
              content->button(14)->pos());
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(addressIconColour(10 + i), shownColour(content->button(i))) << "button " << i;

    click(content->button(AddressPopupContent::BL_SN_H));
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(AddressPopupContent::BL_SN_H, address()->addressMode());
    // BL_SN_H is mode 14, so its icon is number 24.
    EXPECT_EQ(addressIconColour(10 + 14), shownColour(address()->addressButton()));
    click(address()->addressButton());
    EXPECT_EQ(content->button(14)->pos(), content->marker()->pos());
    // Closing the popup without a choice keeps the mode; the signal below still carries 14.
    popup->hide();

    QSignalSpy patchSpy(address(), &PatchAddressPanel::patch);
    type(address()->universeEntry(), 12);
    type(address()->portEntry(), 40);
    // No cell is selected, yet the address bar sends its signal all the same; the check for a
    // selection is left to the grid.
    click(address()->applyButton());
    ASSERT_EQ(1, patchSpy.count());
    // The arguments are lamp mode, footprint, numbering mode, first universe and first port. The
    // two modes travel as unsigned char, so they are read back as that type.
    const QList<QVariant> args = patchSpy.takeFirst();
    EXPECT_EQ(Lamp::Dimmer, args.at(0).value<unsigned char>());
    EXPECT_EQ(1, args.at(1).toInt());
    EXPECT_EQ(14, args.at(2).value<unsigned char>());
    EXPECT_EQ(12, args.at(3).toInt());
    EXPECT_EQ(40, args.at(4).toInt());
}

TEST(LampModeNames, TheOperatorsNamesOfTheNineModes)
{
    const char* const names[] = {"Generic Dimmer",          "RGB",          "CMY",          "CYM",
                                 "Generic Dimmer (16-bit)", "RGB (16-bit)", "CMY (16-bit)", "CYM (16-bit)",
                                 "7 Color"};
    for (int i = 0; i < 9; ++i) {
        QString name;
        lampModeDisplayName(i, name);
        EXPECT_EQ(QString(names[i]), name);
    }
    // The values just outside 0..8 on both sides, and the largest unsigned char.
    for (int other : {-1, 9, 10, 255}) {
        // Starts with some text, so that the function has to clear the name and not merely leave
        // it untouched.
        QString name = "x";
        lampModeDisplayName(other, name);
        EXPECT_TRUE(name.isEmpty()) << other;
    }
    patchtest::Images images;
    // The content also works alone, without the popup around it, and takes its tool tips from the
    // same names.
    LampPopupContent content(images.setup.addressPanel.lampModeIconPaths);
    EXPECT_EQ(QString("RGB (16-bit)"), content.button(5)->toolTip());
}

} // namespace
