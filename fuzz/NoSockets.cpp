// Linked into every fuzz target and its replay: the process's socket() is
// this one, which refuses. The code under test may try to open its inputs
// (a show file names an OSC port, the rig output opens its sender); it meets
// a refusal it already handles, and nothing ever reaches a network.

#include <sys/socket.h>

#include <atomic>
#include <cerrno>

namespace
{
std::atomic<unsigned> g_refused{0};
}

extern "C" int socket(int, int, int)
{
    ++g_refused;
    errno = EACCES;
    return -1;
}

// How many sockets the code under test asked for so far.
unsigned refusedSockets()
{
    return g_refused.load();
}
