/*
 * Forwards both calls to a recursive mutex, which counts nested locks.
 */
#include "Mutex.h"

void Mutex::lock()
{
    m_mutex.lock();
}

void Mutex::unlock()
{
    m_mutex.unlock();
}
