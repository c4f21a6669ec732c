/*
 * Passes frames and patch questions on to the running engine's output. The engine and its patch
 * are looked up on each call and not kept, so a changed patch shows at the next call.
 */
#include "EngineFrameSink.h"

#include "Engine.h"
#include "Patch.h"

#include <limits>

namespace {

const Patch* currentPatch()
{
    Engine* engine = Engine::instance();
    return engine ? engine->sacnOutput()->patch() : nullptr;
}

} // namespace

bool EngineFrameSink::patchSize(int& width, int& height) const
{
    const Patch* patch = currentPatch();
    if (!patch)
        return false;
    // Both outputs are written only on success; on false they keep the caller's values.
    width = patch->width();
    height = patch->height();
    return true;
}

void EngineFrameSink::lampPixelOffsets(std::vector<int>& offsets) const
{
    // Cleared before the lookup, so without a patch the caller gets an empty list and not the
    // previous one.
    offsets.clear();
    const Patch* patch = currentPatch();
    if (!patch)
        return;
    for (const auto& universe : patch->universes()) {
        if (!universe.second)
            continue;
        for (const auto& lamp : universe.second->lamps)
            offsets.push_back(lamp.second.index);
    }
}

void EngineFrameSink::pushFrame(const unsigned char* rgb, std::size_t size)
{
    // The rig output drops a frame whose size does not match its patch; one
    // beyond int cannot match any patch.
    if (size > std::size_t(std::numeric_limits<int>::max()))
        return;
    if (Engine* engine = Engine::instance())
        engine->sacnOutput()->pushFrame(rgb, int(size));
}
