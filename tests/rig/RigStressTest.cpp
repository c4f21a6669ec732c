// Patches and rig-input settings set and cleared in quick succession while
// another thread pushes frames of every size and a desk sends control
// channels: nothing may hang, leak or read out of bounds (the test runs under
// AddressSanitizer with leak checks).
#include "DMXInterface.h"
#include "Patch.h"
#include "RawSacn.h"
#include "RecordingCommandTarget.h"
#include "sACNOutput.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr int kRounds = 300;
constexpr uint16_t kInputUniverse = 3;

Patch* makePatch(int round)
{
    Patch* patch = new Patch();
    const int width = 1 + round % 7;
    const int height = 1 + round % 3;
    patch->setWidth(width);
    patch->setHeight(height);
    patch->setPriority(uint8_t(round));
    const int pixels = width * height;
    for (int p = 0; p < pixels; ++p) {
        const int32_t mode = (p + round) % Lamp::ModeCount;
        patch->addLamp(uint16_t(1 + p % 3), uint16_t((p * 11) % 515), Lamp(mode, p * 3, 8));
    }
    return patch;
}

TEST(RigStress, SetAndClearWhileFramesAndControlChannelsArrive)
{
    RecordingCommandTarget target;
    sACNOutput output;
    output.rigInputDecoder().setCommandTarget(&target);

    std::atomic<bool> done{false};
    std::atomic<long> pushes{0};
    std::thread pusher([&] {
        // Every frame size a patch of this test can have, and sizes around them.
        std::vector<uint8_t> frame(7 * 3 * 3 + 16, 0x5A);
        // n only matters modulo the frame size; kept below it, n * 7 cannot
        // overflow however long the loop spins.
        const int size = int(frame.size());
        int n = 0;
        while (!done) {
            const int length = 1 + (n * 7) % size;
            output.pushFrame(frame.data(), length);
            n = (n + 1) % size;
            ++pushes;
        }
    });
    std::thread desk([&] {
        RawSacn::Source source(CID(), "stress desk");
        std::vector<uint8_t> block(DMXInterface::kBlockChannels + 8, 0);
        uint8_t v = 0;
        while (!done) {
            for (uint8_t& b : block)
                b = v++;
            source.send(kInputUniverse, 100, block);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });

    for (int round = 0; round < kRounds; ++round) {
        switch (round % 5) {
        case 0:
            output.setPatch(makePatch(round));
            break;
        case 1:
            output.setRigInput(kInputUniverse, uint16_t(1 + round % 40), uint8_t(round % 6));
            break;
        case 2:
            output.clearPatch();
            break;
        case 3:
            output.setPatch(makePatch(round + 1));
            output.setRigInput(uint16_t(round % 2 ? kInputUniverse : 0), 1, 4);
            break;
        default:
            output.setPatch(nullptr);
            break;
        }
        output.flushRigInput();
        target.take();
    }
    done = true;
    pusher.join();
    desk.join();
    output.setRigInput(0, 0, 0);
    output.clearPatch();
    EXPECT_FALSE(output.isThreadRunning());
    EXPECT_GT(pushes.load(), 0);
}

} // namespace
