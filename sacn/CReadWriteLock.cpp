/*
 * Readers are only counted, while a writer keeps m_writer for its whole turn and waits for the
 * count to reach zero. Each successful lock call needs its matching unlock.
 */
#include "CReadWriteLock.h"

#include <chrono>

bool CReadWriteLock::readLock()
{
    // Held only while counting; a waiting or active writer makes new readers block here.
    std::lock_guard<std::mutex> writer(m_writer);
    std::lock_guard<std::mutex> count(m_countLock);
    if (m_readers >= kMaxReaders)
        return false;
    ++m_readers;
    return true;
}

void CReadWriteLock::readUnlock()
{
    std::lock_guard<std::mutex> count(m_countLock);
    if (m_readers > 0)
        --m_readers;
    if (m_readers == 0)
        m_drained.notify_all();
}

bool CReadWriteLock::writeLock(int timeoutMs)
{
    m_writer.lock();
    std::unique_lock<std::mutex> count(m_countLock);
    if (timeoutMs < 0) {
        m_drained.wait(count, [this] { return m_readers == 0; });
        return true;
    }
    // The timeout limits the wait for readers, not the wait for m_writer.
    if (m_drained.wait_for(count, std::chrono::milliseconds(timeoutMs), [this] { return m_readers == 0; }))
        return true;
    count.unlock();
    m_writer.unlock();
    return false;
}

void CReadWriteLock::writeUnlock()
{
    m_writer.unlock();
}
