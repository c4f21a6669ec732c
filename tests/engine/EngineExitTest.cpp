// Quitting with a rig input configured: the engine's destruction stops the
// rig output and starts nothing on the way out. Every thread the process
// creates and every socket it opens passes through the stand-ins below, in
// front of the C library's own functions. They count what the exit itself
// causes: threads the destroying thread creates, sockets it opens, and what
// those threads create and open in turn. The rig output that was running
// before may still be opening its own sockets meanwhile; that is not counted.
#include <gtest/gtest.h>

#include <QSettings>

#include <atomic>
#include <dlfcn.h>
#include <pthread.h>
#include <sys/socket.h>

#include "Engine.h"
#include "sACNOutput.h"

namespace {

std::atomic<bool> exiting{false};
pthread_t destroyingThread;
thread_local bool startedByTheExit = false;
std::atomic<int> threadsStartedByTheExit{0};
std::atomic<int> socketsOpenedByTheExit{0};
std::atomic<int> threadsCreated{0};

bool partOfTheExit()
{
    return startedByTheExit || (exiting.load() && pthread_equal(pthread_self(), destroyingThread));
}

struct Start
{
    void* (*routine)(void*);
    void* arg;
    bool startedByTheExit;
};

void* startThread(void* data)
{
    const Start start = *static_cast<Start*>(data);
    delete static_cast<Start*>(data);
    startedByTheExit = start.startedByTheExit;
    return start.routine(start.arg);
}

} // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*routine)(void*), void* arg)
{
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const Create next = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    ++threadsCreated;
    const bool exit = partOfTheExit();
    if (exit)
        ++threadsStartedByTheExit;
    Start* start = new Start{routine, arg, exit};
    const int result = next(thread, attr, startThread, start);
    if (result != 0)
        delete start;
    return result;
}

extern "C" int socket(int domain, int type, int protocol)
{
    using Open = int (*)(int, int, int);
    static const Open next = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "socket"));
    if (partOfTheExit())
        ++socketsOpenedByTheExit;
    return next(domain, type, protocol);
}

TEST(EngineExit, DestroyingWithARigInputStartsNoThreadAndOpensNoSocket)
{
    if (!qEnvironmentVariableIsSet("LUMA_TEST_SCRATCH"))
        GTEST_SKIP() << "run through tests/run_test.sh, which isolates the settings store and the network";
    QSettings("QLX", "lumaTile").clear();
    Engine::create();
    Engine* engine = Engine::instance();
    ASSERT_NE(engine, nullptr);

    const int threadsBefore = threadsCreated.load();
    engine->sacnOutput()->setRigInput(7, 100, 2);
    ASSERT_TRUE(engine->sacnOutput()->isRigInputActive());
    ASSERT_TRUE(engine->sacnOutput()->isThreadRunning());
    // The stand-ins see what the program does: starting the rig input made a thread.
    ASSERT_GT(threadsCreated.load(), threadsBefore);

    destroyingThread = pthread_self();
    exiting = true;
    Engine::destroy();
    exiting = false;
    EXPECT_EQ(threadsStartedByTheExit.load(), 0);
    EXPECT_EQ(socketsOpenedByTheExit.load(), 0);
    EXPECT_EQ(Engine::instance(), nullptr);
    QSettings("QLX", "lumaTile").clear();
}
