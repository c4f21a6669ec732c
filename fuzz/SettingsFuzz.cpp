// The settings file is plain text that anyone can edit: the settings reader
// on an arbitrary INI file, through the program's own start-up path
// (migration, version, write-back of every key), then every getter. After the
// write-back the store must be stable: a second reader sees the same values.
//
// The file lives under a private XDG_CONFIG_HOME made at start, never the
// user's.

#include <QString>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

#include "Configuration.h"

namespace
{
std::string g_file;
long g_iteration = 0;
// Every input gets its own modification time, so the settings library's
// cache of the file never takes a new input for the one it already knows.
constexpr long kFirstStamp = 1000000000L;

// Every value the program reads, as one text.
std::string snapshot(const Configuration& c)
{
    std::ostringstream s;
    s << c.timelineZoom() << ' ' << c.timelineClipColor() << ' ' << c.timelineRepeat() << ' ';
    for (int slider = 0; slider < GlimUtils::SliderCount; ++slider)
        s << c.sliderPercent(EnumSliders(slider)) << ' ';
    const GlimUtils::sARGB start = c.sliderStartColor();
    const GlimUtils::sARGB end = c.sliderEndColor();
    s << int(start.alpha) << ',' << int(start.red) << ',' << int(start.green) << ',' << int(start.blue) << ' '
      << int(end.alpha) << ',' << int(end.red) << ',' << int(end.green) << ',' << int(end.blue) << ' ';
    s << c.engineRate() << ' ' << c.effectTextureSmoothing() << ' ' << c.offscreenTextureSmoothing() << ' ';
    QSize tile, size;
    c.offscreenTextureTileSize(tile);
    c.offscreenTextureSize(size);
    s << tile.width() << 'x' << tile.height() << ' ' << size.width() << 'x' << size.height() << ' ';
    s << c.oscInputPort() << ' ' << c.oscInputRate() << ' ' << int(c.rigInputLayers()) << ' ' << c.rigInputPort()
      << ' ' << c.rigInputUniverse() << ' ' << c.rigInputRate() << ' ' << c.videoOutputStayOnTop() << ' ';
    QString ip, cid;
    c.rigOutputIP(ip);
    c.rigOutputSourceCID(cid);
    s << ip.toStdString() << ' ' << c.rigOutputShowOverlay() << ' ' << cid.toStdString() << ' '
      << int(c.rigOutputPriority()) << ' ' << c.rigOutputRate() << ' ';
    s << c.debugQuickStart() << ' ' << c.debugShowFPS() << ' ' << c.debugShowDebugWindow() << ' ';
    s << c.fxBlur() << ' ' << c.fxContrast() << ' ' << c.fxBrightness() << ' ' << c.fxScaleX() << ' '
      << c.fxScaleY() << ' ' << c.fxTranslateX() << ' ' << c.fxTranslateY() << ' ' << c.fxRotate();
    return s.str();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // In memory where the machine has it: the store is written twice per input.
    struct stat shm;
    std::string pattern = (stat("/dev/shm", &shm) == 0 && S_ISDIR(shm.st_mode)) ? "/dev/shm" : "/tmp";
    pattern += "/luma-fuzz-settings.XXXXXX";
    std::vector<char> folder(pattern.begin(), pattern.end());
    folder.push_back('\0');
    if (!mkdtemp(folder.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    setenv("XDG_CONFIG_HOME", folder.data(), 1);
    static std::string made(folder.data());
    std::atexit([] { std::filesystem::remove_all(made); });
    const std::string qlx = std::string(folder.data()) + "/QLX";
    mkdir(qlx.c_str(), 0700);
    g_file = qlx + "/lumaTile.conf";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(g_file.c_str(), "wb");
    if (!f)
        std::abort();
    if (size)
        std::fwrite(data, 1, size, f);
    std::fclose(f);
    const struct timeval stamp[2] = {{kFirstStamp + g_iteration, 0}, {kFirstStamp + g_iteration, 0}};
    ++g_iteration;
    utimes(g_file.c_str(), stamp);

    std::string first;
    {
        Configuration settings;
        settings.initialize();
        first = snapshot(settings);
    }
    Configuration again;
    const std::string second = snapshot(again);
    if (first != second) {
        std::fprintf(stderr, "settings changed by their own write-back:\n  %s\n  %s\n", first.c_str(),
                     second.c_str());
        std::abort();
    }
    return 0;
}
