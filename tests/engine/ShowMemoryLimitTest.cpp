// Shows that ask for more memory than there is, opened by the engine with
// the six effects in a child process whose address space is limited
// (setrlimit RLIMIT_AS): the process goes on, and opens a normal show
// afterwards.
//
// The sanitizers' allocators end the process as soon as a mapping fails,
// whatever the program would do about it, so in a sanitizer build this test
// only says so and skips; it runs in a build without them.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "EffectManager.h"
#include "Engine.h"
#include "OffscreenStage.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define LUMA_SANITIZED_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define LUMA_SANITIZED_ALLOCATOR 1
#endif
#endif

namespace {

// Room above what the process already maps: far less than the instances the
// large show plays (about 100 KB each, one per track and segment), enough
// for the small show.
const rlim_t Headroom = 64u << 20;
const int ManyTracks = 1000;
const int ShowsToOpenAfterwards = 3;

const char* const Effects[] = {"Aquavat", "Daziva", "Faeglint", "Pulzo", "Dedod", "Ashlift"};

// Every part of a saved show besides the tracks; no port is configured.
const QByteArray OtherParts =
    "<FX><Blur Percent=\"0.0000\"/><Contrast Percent=\"0.0000\"/><Brightness Percent=\"0.0000\"/>\n"
    "<Transform Rotate=\"0.0000\" TranslateX=\"0.0000\" TranslateY=\"0.0000\" ScaleX=\"1.0000\" ScaleY=\"1.0000\"/></FX>\n"
    "<Interface><Timeline Scale=\"0.0000\"/><OffscreenTexture Height=\"0\" Width=\"0\"/></Interface>\n"
    "<Stage><Intensity Percent=\"0.2000\"/><Rate Percent=\"0.4000\"/><Size Percent=\"0.6000\"/>\n"
    "<Friction Percent=\"0.8000\"/><Gradient End=\"80010203\" Start=\"ff0ac81e\"/></Stage>\n"
    "<RigInput Port=\"0\" Universe=\"0\" Layers=\"0\"/><RigOutput/><OSCInput Port=\"0\"/><Clips/>\n";

// `tracks` tracks, each with one live segment of every effect, one second each.
QByteArray tracksOfEveryEffect(int tracks)
{
    QByteArray xml = "<lumaTile Version=\"1.0.0.0\">" + OtherParts + "<Tracks Repeat=\"0\">\n";
    for (int t = 0; t < tracks; ++t) {
        xml += "<Track Repeat=\"0\"><Segments>\n";
        for (int i = 0; i < 6; ++i)
            xml += QByteArray("<Segment Mode=\"Live\" Plugin=\"") + Effects[i] + "/" + Effects[i] + ".so\" Offset=\"" +
                   QByteArray::number(i * 1000) + "\" Duration=\"1000\"/>\n";
        xml += "</Segments></Track>\n";
    }
    return xml + "</Tracks></lumaTile>\n";
}

// A show whose document alone outgrows the headroom: one track of many
// live segments.
QByteArray longTrack(int segments)
{
    QByteArray xml =
        "<lumaTile Version=\"1.0.0.0\">" + OtherParts + "<Tracks Repeat=\"0\"><Track Repeat=\"0\"><Segments>\n";
    for (int i = 0; i < segments; ++i)
        xml += QByteArray("<Segment Mode=\"Live\" Plugin=\"Dedod/Dedod.so\" Offset=\"") + QByteArray::number(i * 10) +
               "\" Duration=\"10\"/>\n";
    return xml + "</Segments></Track></Tracks></lumaTile>\n";
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

rlim_t mappedBytes()
{
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    return rlim_t(status.readAll().split(' ').value(0).toULongLong()) * rlim_t(sysconf(_SC_PAGESIZE));
}

int instancesOf(Engine* engine)
{
    int count = 0;
    for (const auto& entry : engine->effectManager()->trackManager().tracks())
        count += int(entry.second->instances().size());
    return count;
}

// The child: every step that fails prints why and ends it with that step's
// number; 0 when all went as they should.
[[maybe_unused]] int runChild(const QString& folder)
{
    int argc = 1;
    char name[] = "show_memory_limit";
    char* argv[] = {name, nullptr};
    // One malloc arena for every thread: what the main thread frees is there
    // for the threads the shows start, where each arena of its own would
    // reserve tens of megabytes of address space, which the limit counts.
    mallopt(M_ARENA_MAX, 1);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    OffscreenStage stage;
    Engine::create();
    Engine* engine = Engine::instance();
    engine->effectManager()->setTouchPadClient(&stage);
    engine->loadPlugins(QDir(QStringLiteral(LUMA_TEST_PLUGIN_DIR)));
    if (engine->effectManager()->pluginManager().plugins().size() != 6)
        return std::fprintf(stderr, "the six effects did not load\n"), 1;

    const QDir dir(folder);
    const QString many = dir.absoluteFilePath(QStringLiteral("many.xml"));
    const QString huge = dir.absoluteFilePath(QStringLiteral("huge.xml"));
    const QString normal = dir.absoluteFilePath(QStringLiteral("normal.xml"));
    if (!writeAll(many, tracksOfEveryEffect(ManyTracks)) || !writeAll(huge, longTrack(400000)) ||
        !writeAll(normal, tracksOfEveryEffect(2)))
        return std::fprintf(stderr, "cannot write the shows\n"), 2;

    rlimit limit;
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = mappedBytes() + Headroom;
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        return std::fprintf(stderr, "cannot limit the address space\n"), 3;

    // Opening makes no instance, so it fits; playing asks for one instance
    // per track and segment, far more than fit: those that do not fit are
    // nothing to draw, and the frames go on.
    if (!engine->openShow(many))
        return std::fprintf(stderr, "the show of many tracks did not open\n"), 4;
    if (instancesOf(engine) != 0)
        return std::fprintf(stderr, "opening made instances\n"), 5;
    // The show started a rig output thread. A thread whose start-up meets
    // exhausted memory ends the process inside the libraries beneath it
    // (glib aborts, or recurses off its stack, when it cannot allocate its
    // event loop), whatever the engine does; on a busy or single-core machine
    // that start-up can come after playing has filled the memory. The thread
    // is not what this test is about: stopping it waits for its start-up to
    // end while there is still room.
    engine->sacnOutput()->stopThread();
    EffectManager* manager = engine->effectManager();
    manager->setPlayState(EffectManager::Playing);
    for (int frame = 0; frame < 6; ++frame)
        manager->update(frame == 0 ? 16 : 1000);
    const int made = instancesOf(engine);
    if (made >= ManyTracks * 6)
        return std::fprintf(stderr, "every instance fitted (%d): the limit proves nothing\n", made), 6;

    // With memory full of the playing show's instances, a new show still
    // replaces it: the old instances make the room.
    engine->newShow();
    if (!engine->effectManager()->trackManager().tracks().empty())
        return std::fprintf(stderr, "a new show with memory full kept the old show\n"), 11;

    // A show whose loading itself does not fit fails like a broken file and
    // leaves an empty show.
    if (engine->openShow(huge))
        return std::fprintf(stderr, "the show beyond memory opened\n"), 7;
    if (!engine->effectManager()->trackManager().tracks().empty())
        return std::fprintf(stderr, "the show beyond memory left tracks behind\n"), 8;

    // And the process goes on: a normal show opens and plays.
    for (int i = 0; i < ShowsToOpenAfterwards; ++i) {
        if (!engine->openShow(normal))
            return std::fprintf(stderr, "the normal show did not open\n"), 9;
    }
    manager->setPlayState(EffectManager::Playing);
    manager->update(16);
    if (instancesOf(engine) != 2)
        return std::fprintf(stderr, "the normal show made %d instances\n", instancesOf(engine)), 10;
    Engine::destroy();
    return 0;
}

TEST(ShowMemoryLimit, ShowsBeyondMemoryFailSoftlyAndTheProcessGoesOn)
{
#ifdef LUMA_SANITIZED_ALLOCATOR
    GTEST_SKIP() << "the sanitizers' allocator ends the process when memory runs out; run in a build without them";
#else
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    std::fflush(stdout);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(runChild(scratch.path()));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended on signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}

} // namespace
