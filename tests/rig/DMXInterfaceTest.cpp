// The rig input's channel map: which channel changes give which commands, in
// which order, and how the received bytes are split over the blocks.
#include "DMXInterface.h"
#include "RecordingCommandTarget.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Records = std::vector<std::string>;

// A control desk: the block of channels from the start port on (channel 1 is
// the first global channel), sent whole or in part.
class Desk
{
public:
    // The target is attached and the layer count set before any bytes go in, since both decide
    // what a flush can report. Zero layers leaves only the global channels.
    explicit Desk(uint8_t layers)
    {
        input.setCommandTarget(&target);
        input.setLayerCount(layers);
    }

    // Channels count from 1 as on a desk, so channel 12 is block[11]; at() throws for channel 0 or
    // one past the block. Nothing reaches the input until send() or a direct receive().
    Desk& set(int channel, int value)
    {
        block.at(size_t(channel - 1)) = uint8_t(value);
        return *this;
    }

    // Sends the first `length` channels and flushes.
    Records send(unsigned length = DMXInterface::kBlockChannels)
    {
        // receive() only takes in the bytes; the commands come out of flush(), so the records
        // taken afterwards belong to this one send.
        input.receive(block.data(), length);
        input.flush();
        return target.take();
    }

    // Declared before the input that keeps a pointer to it: members are destroyed in reverse
    // order, so the target outlives the input.
    RecordingCommandTarget target;
    DMXInterface input;
    // Keeps its values between sends, so a test step names only the channels that change.
    std::vector<uint8_t> block = std::vector<uint8_t>(DMXInterface::kBlockChannels, 0);
};

TEST(DMXInterface, GlobalChannels)
{
    struct Step
    {
        const char* what;
        std::vector<std::pair<int, int>> channels;
        Records expected;
    };
    // The steps share one desk and build on each other, so their order matters. A position is high
    // byte times 256 plus low byte, in seconds, sent as milliseconds: 1 and 44 give 300, hence
    // Seek 300000. FX channels are not in argument order: channel 7 is the sixth argument, scale
    // x.
    const std::vector<Step> steps = {
        {"all zero at first: nothing", {}, {}},
        {"playback 0 -> 1", {{1, 1}}, {"SetRepeat 1", "Play"}},
        {"staying at 1", {{1, 1}}, {}},
        {"1 -> 7", {{1, 7}}, {}},
        {"7 -> 2", {{1, 2}}, {"SetRepeat 0", "Play"}},
        {"2 -> 0", {{1, 0}}, {"Pause"}},
        {"position 1, 44", {{2, 1}, {3, 44}}, {"Seek 300000"}},
        {"position 255, 255", {{2, 255}, {3, 255}}, {"Seek 65535000"}},
        // blur, contrast, brightness, translate x, translate y, scale x, scale y, rotate
        {"blur full", {{4, 255}}, {"SetFx 1 -1 -1 -0.01 -0.01 0.9 0.9 -2"}},
        {"contrast full", {{5, 255}}, {"SetFx 1 1 -1 -0.01 -0.01 0.9 0.9 -2"}},
        {"scale x alone sends all eight", {{7, 255}}, {"SetFx 1 1 -1 -0.01 -0.01 1.1 0.9 -2"}},
        {"the rest at full",
         {{6, 255}, {8, 255}, {9, 255}, {10, 255}, {11, 255}},
         {"SetFx 1 1 1 0.01 0.01 1.1 1.1 2"}},
        {"playback, position and FX in one flush, in that order",
         {{11, 0}, {3, 0}, {1, 1}},
         {"SetRepeat 1", "Play", "Seek 65280000", "SetFx 1 1 1 0.01 0.01 1.1 1.1 -2"}},
    };
    Desk desk(0);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        for (const auto& c : step.channels)
            desk.set(c.first, c.second);
        EXPECT_EQ(step.expected, desk.send());
    }
}

TEST(DMXInterface, LayerChannels)
{
    struct Step
    {
        const char* what;
        std::vector<std::pair<int, int>> channels;
        Records expected;
    };
    // Layer blocks are 18 channels long and start at channel 12, so layer 2 starts at 30 and layer
    // 4 at 66. Commands count layers from 0, and only the first layer's sliders and colours add a
    // Notify. Touch X and Y are 16-bit, high byte first, mapped from 0..65535 to -1..1: 0x8000
    // gives 2 x 32768 / 65535 - 1 = 1.5259e-05. Steps again build on each other; the unnamed one
    // completes the step before it.
    const std::vector<Step> steps = {
        {"layer 1 intensity notifies the stage", {{12, 128}}, {"SetLayerSlider 0 0 0.50196", "Notify 16 0"}},
        {"layer 2 intensity does not", {{30, 255}}, {"SetLayerSlider 1 0 1"}},
        {"four sliders in order",
         {{15, 51}, {14, 102}, {13, 255}, {12, 0}},
         {"SetLayerSlider 0 0 0", "Notify 16 0", "SetLayerSlider 0 1 1", "Notify 16 1", "SetLayerSlider 0 2 0.4",
          "Notify 16 2", "SetLayerSlider 0 3 0.2", "Notify 16 3"}},
        {"start colour red, alpha 128", {{16, 255}, {19, 128}}, {"SetLayerStartColor 0 80ff0000", "Notify 17"}},
        {"end colour of layer 4", {{12 + 54 + 8, 1}, {12 + 54 + 11, 2}}, {"SetLayerEndColor 3 02010000"}},
        {"effect 5 picks plug-in 4", {{24, 5}}, {"SetLayerEffect 0 4"}},
        {"effect 0 picks none", {{24, 0}}, {"SetLayerEffect 0 -1"}},
        {"effect 255 is passed on as it is", {{24 + 18, 255}}, {"SetLayerEffect 1 254"}},
        {"touch X 0x8000 in mode 1 presses", {{25, 1}, {26, 0x80}, {28, 0xFF}, {29, 0xFF}},
         {"LayerTouch 0 0 Pressed 1.5259e-05 1"}},
        {"X changes move", {{26, 0}}, {"LayerTouch 0 0 Moved -1 1"}},
        {"mode 0 releases once", {{25, 0}}, {"LayerTouch 0 0 Released -1 1"}},
        {"a move while up sends nothing", {{27, 9}}, {}},
        {"mode 2 from up taps", {{25, 2}}, {"LayerTouch 0 0 Pressed -0.99973 1", "LayerTouch 0 0 Released -0.99973 1"}},
        {"mode 1 then mode 2 while down", {{25, 1}}, {"LayerTouch 0 0 Pressed -0.99973 1"}},
        {"", {{25, 2}},
         {"LayerTouch 0 0 Released -0.99973 1", "LayerTouch 0 0 Pressed -0.99973 1",
          "LayerTouch 0 0 Released -0.99973 1"}},
        {"modes above 2 do nothing", {{25, 3}}, {}},
        {"layers in order, each in its group order",
         {{30 + 18 + 13, 1}, {30, 0}, {24, 1}, {16, 0}, {12, 1}},
         {"SetLayerSlider 0 0 0.0039216", "Notify 16 0", "SetLayerStartColor 0 80000000", "Notify 17",
          "SetLayerEffect 0 0", "SetLayerSlider 1 0 0", "LayerTouch 2 0 Pressed -1 -1"}},
    };
    Desk desk(4);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        for (const auto& c : step.channels)
            desk.set(c.first, c.second);
        EXPECT_EQ(step.expected, desk.send());
    }
}

TEST(DMXInterface, ChangesBetweenFlushesGiveOneCommandWithTheLatestValues)
{
    Desk desk(1);
    // Three receives without a flush between them: only the last value, 51 / 255 = 0.2, may show
    // up.
    for (int v : {10, 200, 51}) {
        desk.set(12, v);
        desk.input.receive(desk.block.data(), DMXInterface::kBlockChannels);
    }
    EXPECT_TRUE(desk.input.flush());
    EXPECT_EQ(Records({"SetLayerSlider 0 0 0.2", "Notify 16 0"}), desk.target.take());
    EXPECT_FALSE(desk.input.flush());
    EXPECT_TRUE(desk.target.take().empty());

    // A value that returns to where it was still counts as a change.
    desk.set(1, 1);
    // A length of 1 delivers the playback channel alone.
    desk.input.receive(desk.block.data(), 1);
    desk.set(1, 0);
    desk.input.receive(desk.block.data(), 1);
    EXPECT_TRUE(desk.input.flush());
    EXPECT_EQ(Records({"Pause"}), desk.target.take());
}

TEST(DMXInterface, ReceivedBytesAreSplitOverTheConfiguredLayers)
{
    struct Case
    {
        uint8_t layers;
        unsigned length;
        std::string blocksThatSpoke; // "G" for the global block, "0".."3" for the layers
    };
    // The global block takes 11 channels, so four layers end at 11 + 4 x 18 = 83, and 18 bytes
    // fewer leave exactly three. Nine layers behave as four.
    const std::vector<Case> cases = {
        {1, 512, "G0"}, {4, 20, "G0"}, {0, 512, "G"}, {4, 83, "G0123"}, {9, 83, "G0123"}, {4, 83 - 18, "G012"},
        {3, 2, "G"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.layers) + " layers, " + std::to_string(c.length) + " bytes");
        RecordingCommandTarget target;
        DMXInterface input;
        input.setCommandTarget(&target);
        input.setLayerCount(c.layers);
        // Every byte differs from the initial zero, so each block that receives data has a change
        // to report.
        std::vector<uint8_t> data(c.length, 255);
        input.receive(data.data(), c.length);
        input.flush();
        std::string spoke;
        for (const std::string& r : target.take()) {
            // Layer commands carry the layer number as the first digit after the space. Notify
            // names no layer and is skipped; everything else counts as global. Blocks are added
            // when first heard, so the comparison checks their order too.
            const bool layer = r.rfind("SetLayer", 0) == 0 || r.rfind("LayerTouch", 0) == 0;
            const std::string block = layer ? r.substr(r.find(' ') + 1, 1) : (r.rfind("Notify", 0) == 0 ? "" : "G");
            if (!block.empty() && spoke.find(block) == std::string::npos)
                spoke += block;
        }
        EXPECT_EQ(c.blocksThatSpoke, spoke);
    }

    // With 20 bytes layer 1 takes nine: its sliders, its start colour and
    // the red of its end colour.
    Desk desk(4);
    for (int channel = 1; channel <= 20; ++channel)
        desk.set(channel, 255);
    // A playback value of 9 gives no command, so the Seek comes first.
    desk.set(1, 9);
    EXPECT_EQ(Records({"Seek 65535000", "SetFx 1 1 1 0.01 0.01 1.1 1.1 2", "SetLayerSlider 0 0 1", "Notify 16 0",
                       "SetLayerSlider 0 1 1", "Notify 16 1", "SetLayerSlider 0 2 1", "Notify 16 2",
                       "SetLayerSlider 0 3 1", "Notify 16 3", "SetLayerStartColor 0 ffffffff", "Notify 17",
                       "SetLayerEndColor 0 00ff0000", "Notify 18"}),
              desk.send(20));

    DMXInterface clamped;
    clamped.setLayerCount(200);
    EXPECT_EQ(4, clamped.layerCount());
}

TEST(DMXInterface, ShortDataFillsOnlyWhatItCoversAndNullIsIgnored)
{
    Desk desk(4);
    desk.set(12, 255).set(13, 255);
    // Channel 13 is already set on the desk but lies beyond the 12 bytes sent, so it stays silent.
    EXPECT_EQ(Records({"SetLayerSlider 0 0 1", "Notify 16 0"}), desk.send(12));
    desk.set(12, 0);
    // Channel 12 is now 0 on the desk, yet neither a null pointer nor a zero length delivers it,
    // so there is nothing to flush.
    desk.input.receive(nullptr, 40);
    desk.input.receive(desk.block.data(), 0);
    EXPECT_FALSE(desk.input.flush());
    // Channel 13 arrives now; channel 12 keeps the value it had.
    desk.set(12, 255);
    EXPECT_EQ(Records({"SetLayerSlider 0 1 1", "Notify 16 1"}), desk.send(13));

    // After a reset the input compares against zeros again: nothing is pending, but sending the
    // same block repeats the commands for both non-zero sliders.
    desk.input.reset();
    EXPECT_FALSE(desk.input.flush());
    EXPECT_EQ(Records({"SetLayerSlider 0 0 1", "Notify 16 0", "SetLayerSlider 0 1 1", "Notify 16 1"}), desk.send());
}

} // namespace
