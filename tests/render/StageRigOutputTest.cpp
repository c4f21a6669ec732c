// The stage wired to the engine's rig output instead of a test sink: the
// installed patch shapes the read-back and the lamp outlines, and the frame
// the stage reads back leaves as the patch's universes.
#include "StageFixture.h"

#include "Lamp.h"
#include "Patch.h"
#include "RawSacn.h"
#include "sACNOutput.h"

using namespace StageFixture;

namespace {

const QSize kView(128, 128);
const QSize kPicture(64, 64);
constexpr int kWaitMs = 4000;

struct LampCase
{
    const char* name;
    std::uint16_t universe;
    std::uint16_t slot;
    int pixel; // bottom row first
};

} // namespace

class StageRigOutputTest : public StageTest
{
};

TEST_F(StageRigOutputTest, ThePatchShapesTheReadBackAndItsFrameGoesOutAsTheUniverses)
{
    makeStage(kView, kPicture);
    setBlank(false);
    stage->setFrameSink(nullptr);

    RawSacn::Listener listener({1, 2});
    ASSERT_TRUE(listener.ok());

    // Universe and slot order differ from pixel order on purpose. The shapes
    // picture is red, green / blue, white, bottom row first.
    const LampCase lamps[] = {
        {"top-left, first in universe 1", 1, 0, 2},
        {"top-right, second in universe 1", 1, 3, 3},
        {"bottom-left, universe 2", 2, 0, 0},
    };
    Patch* patch = new Patch();
    patch->setWidth(2);
    patch->setHeight(2);
    for (const LampCase& lamp : lamps)
        patch->addLamp(lamp.universe, lamp.slot, Lamp(Lamp::RGB, lamp.pixel * Patch::kBytesPerPixel, 3));
    engine->sacnOutput()->setPatch(patch);
    stage->updateOutputScene();

    EXPECT_EQ(std::size_t(2 * 2 * 3), stage->readBackSize());
    // The picture fills the square view, so each cell is one unit wide and
    // a lamp's outline starts a tenth of a cell inside it.
    ASSERT_EQ(int(std::size(lamps)) * 4, stage->outlineVertexCount());
    for (std::size_t i = 0; i < std::size(lamps); ++i) {
        SCOPED_TRACE(lamps[i].name);
        const float* corner = stage->outlineVertices() + i * 8;
        EXPECT_NEAR(float(lamps[i].pixel % 2) - 0.9f, corner[0], 1e-5f);
        EXPECT_NEAR(float(lamps[i].pixel / 2) - 0.9f, corner[1], 1e-5f);
    }

    frame();
    const bool sent = listener.waitFor(1, 1, kWaitMs) && listener.waitFor(2, 1, kWaitMs);
    engine->sacnOutput()->setPatch(nullptr);
    ASSERT_TRUE(sent) << "no universe went out after the frame";

    std::vector<std::uint8_t> universe1;
    std::vector<std::uint8_t> universe2;
    for (const RawSacn::Packet& packet : listener.packets()) {
        if (packet.universe == 1 && universe1.empty())
            universe1 = packet.values;
        if (packet.universe == 2 && universe2.empty())
            universe2 = packet.values;
    }
    ASSERT_GE(universe1.size(), 6u);
    ASSERT_GE(universe2.size(), 3u);
    EXPECT_EQ(std::vector<std::uint8_t>({0, 0, 255, 255, 255, 255}),
              std::vector<std::uint8_t>(universe1.begin(), universe1.begin() + 6));
    EXPECT_EQ(std::vector<std::uint8_t>({255, 0, 0}), std::vector<std::uint8_t>(universe2.begin(), universe2.begin() + 3));
}
