/*
 * Checks that the thread holding a Mutex can lock it again, and that another thread gets in only
 * after the unlock matching the first lock.
 */
#include "Mutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

TEST(Mutex, SameThreadMayLockAgainAndOthersWaitForTheLastUnlock)
{
    Mutex mutex;
    mutex.lock();
    {
        std::lock_guard<Mutex> again(mutex); // would deadlock on a plain mutex
    }

    mutex.lock();
    mutex.unlock(); // still held once

    std::atomic<bool> acquired{false};
    std::thread other([&] {
        std::lock_guard<Mutex> guard(mutex);
        acquired = true;
    });
    // Too short a pause could only hide a failure, never cause one.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(acquired.load());

    mutex.unlock();
    other.join();
    EXPECT_TRUE(acquired.load());
}

} // namespace
