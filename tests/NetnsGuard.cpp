// Linked into every test that opens sACN or OSC sockets.  Such a test must run
// inside a network namespace of its own (tests/run_test.sh --netns, as ctest
// runs it); started by hand in the machine's own namespace it would send real
// multicast.  A namespace that run_test.sh has just made holds nothing but
// lo, so before main the test refuses to run when it sees any other
// interface (the peers' veth pairs are made later, by the tests themselves).

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kRefusedExitCode = 2;

bool onlyLoopback()
{
    // Unlike /sys/class/net, this file shows the interfaces of the reading
    // process's own network namespace.
    std::FILE* devices = std::fopen("/proc/self/net/dev", "r");
    if (!devices)
        return false;
    bool loopbackOnly = true;
    char line[512];
    while (std::fgets(line, sizeof line, devices)) {
        const char* colon = std::strchr(line, ':');
        if (!colon)
            continue; // the two header lines
        const char* name = line;
        while (*name == ' ')
            ++name;
        if (std::strncmp(name, "lo", 2) != 0 || name + 2 != colon)
            loopbackOnly = false;
    }
    std::fclose(devices);
    return loopbackOnly;
}

struct NetnsGuard
{
    NetnsGuard()
    {
        if (onlyLoopback())
            return;
        std::fprintf(stderr,
                     "This test opens network sockets and runs only inside a private network namespace:\n"
                     "  tests/run_test.sh --netns -- <test> [args...]\n");
        std::_Exit(kRefusedExitCode);
    }
};

const NetnsGuard guard;

} // namespace
