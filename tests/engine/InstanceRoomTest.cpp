// A timeline track that makes an effect instance and then has no memory left
// to keep it: the instance goes back to its maker, the track plays nothing,
// and the frame goes on. With memory again the next frame makes it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "EffectInstance.h"
#include "EffectManagerClient.h"
#include "Segment.h"
#include "Track.h"
#include "TrackManager.h"

namespace {
// While set, every allocation through operator new fails.
bool g_noMemory = false;
} // namespace

void* operator new(std::size_t size)
{
    if (!g_noMemory) {
        if (void* p = std::malloc(size ? size : 1))
            return p;
    }
    throw std::bad_alloc();
}

#include "../MallocBackedNew.h"

namespace {

constexpr uint32_t Plugin = 3;

// Makes an instance, taking the last of the memory with it when asked to.
class Maker : public EffectManagerClient
{
public:
    bool lastOfTheMemory = false;
    std::vector<EffectInstance*> made;
    std::vector<EffectInstance*> givenBack;

    EffectInstance* createInstance(uint32_t pluginIndex) override
    {
        auto* instance = new EffectInstance(pluginIndex, nullptr, nullptr, nullptr);
        made.push_back(instance);
        g_noMemory = lastOfTheMemory;
        return instance;
    }
    void destroyInstance(EffectInstance* instance) override
    {
        // Its memory is back.
        g_noMemory = false;
        givenBack.push_back(instance);
        delete instance;
    }
    void collectClipPlugins(uint32_t, uint32_t, std::set<uint32_t>&) override {}
    bool hasClip(uint32_t) override { return false; }
};

TEST(InstanceRoom, AnInstanceTheTrackCannotKeepIsGivenBackAndTheFrameGoesOn)
{
    Maker maker;
    TrackManager tracks;
    tracks.setListener(&maker);
    const int32_t id = tracks.newTrack();
    ASSERT_GE(id, 0);
    ASSERT_GE(tracks.addSegment(uint32_t(id), new Segment(Segment::Live, Plugin, 0, 1000)), 0);
    Track* track = tracks.trackById(uint32_t(id));
    ASSERT_NE(track, nullptr);

    maker.lastOfTheMemory = true;
    EXPECT_NO_THROW(tracks.selectInstance(track, Plugin));
    EXPECT_FALSE(g_noMemory) << "the instance was never given back";
    g_noMemory = false;
    ASSERT_EQ(maker.made.size(), 1u);
    EXPECT_EQ(maker.givenBack, maker.made);
    EXPECT_TRUE(track->instances().empty());
    EXPECT_EQ(track->current(), nullptr);

    maker.lastOfTheMemory = false;
    tracks.selectInstance(track, Plugin);
    ASSERT_EQ(maker.made.size(), 2u);
    EXPECT_EQ(track->current(), maker.made.back());

    tracks.clear();
    EXPECT_EQ(maker.givenBack.size(), 2u);
}

} // namespace
