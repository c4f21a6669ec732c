/*
 * Hands out equal-sized malloc blocks and keeps returned ones for reuse, the last returned going
 * out first. One mutex guards the list and the count of blocks made. A returned block loses its
 * first bytes to the list link.
 */
#include "CBlockPool.h"

#include <cstdlib>
#include <new>

// A free block must hold a pointer, so a size of 3 becomes 8 where pointers take 8 bytes.
CBlockPool::CBlockPool(int blockSize, int limit)
    : m_limit(limit), m_blockSize(blockSize < int(sizeof(void*)) ? int(sizeof(void*)) : blockSize)
{
}

CBlockPool::~CBlockPool()
{
    clear();
}

unsigned char* CBlockPool::acquire(bool forceNew)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_free && !forceNew) {
        void* block = m_free;
        m_free = *static_cast<void**>(block);
        return static_cast<unsigned char*>(block);
    }
    if (m_limit != kNoLimit && m_made >= m_limit)
        return nullptr;
    void* block = std::malloc(size_t(m_blockSize));
    if (!block)
        return nullptr;
    ++m_made;
    return static_cast<unsigned char*>(block);
}

void CBlockPool::setLimit(int limit)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_limit = limit;
}

void CBlockPool::release(unsigned char* block)
{
    if (!block)
        return;
    std::lock_guard<std::mutex> guard(m_lock);
    *reinterpret_cast<void**>(block) = m_free;
    m_free = block;
}

void CBlockPool::preallocate(int count)
{
    // Without forcing, each later pass would take back the block just released and add nothing. At
    // the limit acquire gives null, which release ignores.
    for (int i = 0; i < count; ++i)
        release(acquire(true));
}

void CBlockPool::clear()
{
    std::lock_guard<std::mutex> guard(m_lock);
    while (m_free) {
        void* next = *static_cast<void**>(m_free);
        std::free(m_free);
        m_free = next;
    }
    m_made = 0;
}

int CBlockPool::madeCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_made;
}

int CBlockPool::freeCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    int n = 0;
    for (void* p = m_free; p; p = *static_cast<void**>(p))
        ++n;
    return n;
}
