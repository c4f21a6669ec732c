#pragma once

#include <mutex>

// Lock for the data that the network and output threads hand to the GUI thread.
// Re-entrant: the thread that holds it may lock it again and must unlock as
// often. Satisfies BasicLockable, so std::lock_guard<Mutex> works.
class Mutex
{
public:
    Mutex() = default;
    ~Mutex() = default;

    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void lock();
    void unlock();

private:
    std::recursive_mutex m_mutex;
};
