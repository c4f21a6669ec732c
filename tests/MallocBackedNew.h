#pragma once

// For a test binary that replaces the global `operator new(std::size_t)` (to
// count or to refuse allocations) on top of malloc: the array form goes
// through it, and every delete hands the memory back to free. Include it in
// exactly one source of that binary: replacement allocation functions are
// defined once per program and never inline.
#include <cstdlib>
#include <new>

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
