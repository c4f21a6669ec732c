// From the patch editor to the wire: the operator's edits become a Patch
// that the rig output installs, and an independent receiver in this test's
// own network namespace sees the new universes, addresses and priority.
#include "AddressPopup.h"
#include "AddressPopupContent.h"
#include "Lamp.h"
#include "LampPopup.h"
#include "LampPopupContent.h"
#include "Patch.h"
#include "PatchAddressPanel.h"
#include "PatchGrid.h"
#include "PatchGridPanel.h"
#include "PatchSetup.h"
#include "PatchTestSupport.h"
#include "RawSacn.h"
#include "sACNOutput.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using patchtest::click;
using patchtest::type;

// The latest packet of a universe.
const RawSacn::Packet* latest(const std::vector<RawSacn::Packet>& packets, int universe)
{
    const RawSacn::Packet* found = nullptr;
    for (const RawSacn::Packet& p : packets)
        if (p.universe == universe)
            found = &p;
    return found;
}

TEST(PatchEditorToTheWire, TheInstalledEditCarriesTheNewAddressesAndPriority)
{
    patchtest::Images images;
    PatchSetup setup(images.setup);
    setup.resize(800, 400);
    setup.show();
    patchtest::waitExposed(setup);

    // The show's patch: one RGB fixture in universe 1.
    sACNOutput output;
    {
        Patch* first = new Patch();
        first->setWidth(4);
        first->setHeight(2);
        first->setPriority(100);
        first->addLamp(1, 0, Lamp(Lamp::RGB, 0, 3));
        output.setPatch(first);
    }
    setup.loadPatch(output.patch());
    ASSERT_FALSE(setup.isModified());

    // The operator: every cell of the 4 x 2 grid, RGB, top-left serpentine
    // rows, from universe 7 port 500, priority 150.
    PatchGrid* grid = setup.grid();
    patchtest::selectCells(*grid, 0, 1, 3, 0);
    PatchAddressPanel* bar = setup.addressPanel();
    click(bar->lampButton());
    click(bar->lampPopup()->content()->button(Lamp::RGB));
    click(bar->addressButton());
    click(bar->addressPopup()->content()->button(AddressPopupContent::TL_SN_H));
    type(bar->universeEntry(), 7);
    type(bar->portEntry(), 500);
    type(bar->priorityEntry(), 150);
    click(bar->applyButton());

    // Leaving the editor, as the stage panel does.
    RawSacn::Listener listener({1, 7, 8});
    ASSERT_TRUE(listener.ok());
    ASSERT_TRUE(setup.isModified());
    output.setPatch(setup.createPatch());
    setup.clearModified();
    ASSERT_NE(nullptr, output.patch());
    setup.loadPatch(output.patch());
    EXPECT_FALSE(setup.isModified());

    // The read-back picture, bottom row first: bottom cells (11+c, 21+c,
    // 31+c), top cells (101+c, 1+c, 201+c) for column c.
    const std::vector<uint8_t> frame = {11,  21, 31,  12,  22, 32,  13,  23, 33,  14,  24, 34,
                                        101, 1,  201, 102, 2,  202, 103, 3,  203, 104, 4,  204};
    output.pushFrame(frame.data(), int(frame.size()));
    ASSERT_TRUE(listener.waitFor(7, 2, 5000));
    ASSERT_TRUE(listener.waitFor(8, 2, 5000));

    const std::vector<RawSacn::Packet> packets = listener.packets();
    const RawSacn::Packet* u7 = latest(packets, 7);
    const RawSacn::Packet* u8 = latest(packets, 8);
    ASSERT_NE(nullptr, u7);
    ASSERT_NE(nullptr, u8);
    EXPECT_EQ(150, u7->priority);
    EXPECT_EQ(150, u8->priority);
    EXPECT_EQ(nullptr, latest(packets, 1)) << "cell (0, 0) moved out of universe 1";

    // Top row left to right from port 500; the fourth fixture ends at slot
    // 511, so the bottom row runs right to left from port 1 of universe 8.
    ASSERT_EQ(511u, u7->values.size());
    const std::vector<uint8_t> top(u7->values.begin() + 499, u7->values.end());
    EXPECT_EQ(std::vector<uint8_t>({101, 1, 201, 102, 2, 202, 103, 3, 203, 104, 4, 204}), top);
    for (size_t i = 0; i < 499; ++i)
        ASSERT_EQ(0, u7->values[i]) << "slot " << i + 1;
    ASSERT_EQ(12u, u8->values.size());
    EXPECT_EQ(std::vector<uint8_t>({14, 24, 34, 13, 23, 33, 12, 22, 32, 11, 21, 31}), u8->values);

    output.setPatch(nullptr);
    setup.releaseGL();
}

} // namespace
