#pragma once

#include <condition_variable>
#include <mutex>

// Readers share, a writer excludes. A waiting writer holds back new readers,
// so a steady stream of deliveries cannot starve socket creation.
class CReadWriteLock
{
public:
    static constexpr int kMaxReaders = 20000;

    // False when the reader limit is reached.
    bool readLock();
    void readUnlock();
    // timeoutMs < 0 waits without limit.
    bool writeLock(int timeoutMs = -1);
    void writeUnlock();

private:
    std::mutex m_writer;          // held by a writer for its whole turn
    std::mutex m_countLock;
    std::condition_variable m_drained;
    int m_readers = 0;
};
