// Emitters run every frame: after init() they must not allocate, whatever is
// emitted, dies, is recycled or cleared. Counted by replacing the global
// allocation functions, so this test is an executable of its own.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "Emitter2D.h"

namespace {
std::atomic<long> g_allocations{0};
} // namespace

void* operator new(std::size_t size)
{
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

#include "../MallocBackedNew.h"

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    ++g_allocations;
    return std::malloc(size ? size : 1);
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}

namespace {

TEST(ParticlePool, NoAllocationAfterInit)
{
    for (unsigned int flags : {Emitter2D::ClientArrays, 0u}) {
        Emitter2D emitter;
        const long beforeInit = g_allocations.load();
        emitter.init(50, flags);
        // The count sees the emitter's own allocations.
        ASSERT_GT(g_allocations.load(), beforeInit);
        emitter.setEmitInterval(0.002f);
        emitter.setLifetimeRange(sFloatRange(0.01f, 0.2f));
        emitter.setSpeedRange(sFloatRange(10, 100));
        emitter.setSizeRange(sFloatRange(1, 5), sFloatRange(0, 1));
        emitter.setSpawnWidth(10);

        const long before = g_allocations.load();
        for (int frame = 0; frame < 500; ++frame) {
            emitter.update(16);
            if (frame % 97 == 0)
                emitter.clear();
        }
        EXPECT_EQ(g_allocations.load(), before) << "flags " << flags;
        EXPECT_GT(emitter.activeCount(), 0u);
    }
}

} // namespace
