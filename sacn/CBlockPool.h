#pragma once

#include <mutex>

// Fixed-size receive blocks, recycled through a free list threaded through
// the first word of each free block.
class CBlockPool
{
public:
    static constexpr int kNoLimit = -1;

    CBlockPool(int blockSize, int limit = kNoLimit);
    ~CBlockPool();
    CBlockPool(const CBlockPool&) = delete;
    CBlockPool& operator=(const CBlockPool&) = delete;

    // The head of the free list unless it is empty or forceNew is set; else a
    // new block while the limit allows. Null when none can be had.
    unsigned char* acquire(bool forceNew = false);
    void release(unsigned char* block);
    void preallocate(int count);
    void setLimit(int limit);
    // Frees the blocks on the free list; blocks handed out are not tracked.
    void clear();

    int blockSize() const { return m_blockSize; }
    int madeCount() const;
    int freeCount() const;

private:
    int m_limit; // under m_lock
    int m_blockSize;
    mutable std::mutex m_lock;
    int m_made = 0;
    void* m_free = nullptr;
};
