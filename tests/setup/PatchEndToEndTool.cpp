// The helper of the patch editor's end-to-end script:
//   find <screenshot> <icon> [left top right bottom]
//       prints "x y width height" of the place where the icon's opaque
//       pixels show best in the screenshot (inside the optional rectangle); exit 1
//       when it is not there.
//   runleft <screenshot> <x> <y>
//       prints the leftmost x of the run of pixels of (x, y)'s colour that
//       ends at x: the left edge of a flat field such as a number entry.
//   listen <universe> <priority> <timeout ms>
//       waits for an E1.31 packet of the universe at that priority and prints
//       "slots=N min=A max=B" of its DMX values; exit 1 on timeout.
//   silent <universe> <ms>
//       exit 0 when no packet of the universe arrives within that time.
// The receiver is a plain UDP socket of its own (tests/rig/RawSacn), inside
// the script's network namespace.
#include "RawSacn.h"

#include <QColor>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

constexpr int kChannelTolerance = 10;
constexpr double kMismatchShare = 0.03;

int find(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    const QImage shot = QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_ARGB32);
    const QImage icon = QImage(QString::fromLocal8Bit(argv[3])).convertToFormat(QImage::Format_ARGB32);
    if (shot.isNull() || icon.isNull())
        return 2;
    int left = 0, top = 0, right = shot.width(), bottom = shot.height();
    if (argc >= 8) {
        left = std::max(0, std::atoi(argv[4]));
        top = std::max(0, std::atoi(argv[5]));
        right = std::min(shot.width(), std::atoi(argv[6]));
        bottom = std::min(shot.height(), std::atoi(argv[7]));
    }
    // Only the icon's opaque pixels are compared: the rest shows the panel
    // behind it.
    struct Pixel
    {
        int x, y;
        QRgb rgb;
    };
    std::vector<Pixel> opaque;
    std::vector<Pixel> clear;
    long sum[3] = {0, 0, 0};
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            const QRgb p = icon.pixel(x, y);
            if (qAlpha(p) == 255) {
                opaque.push_back({x, y, p});
                sum[0] += qRed(p);
                sum[1] += qGreen(p);
                sum[2] += qBlue(p);
            } else if (qAlpha(p) == 0) {
                clear.push_back({x, y, p});
            }
        }
    }
    if (opaque.empty())
        return 2;
    // Where the icon is clear the panel shows through, not the icon's own
    // colour: thin lines must not match inside a thicker shape of that colour.
    const long n = long(opaque.size());
    const QRgb ink = qRgb(int(sum[0] / n), int(sum[1] / n), int(sum[2] / n));
    for (Pixel& p : clear)
        p.rgb = ink;
    const size_t allowed = size_t(double(opaque.size()) * kMismatchShare);
    // The best place, not the first good enough one: an icon of a few thin
    // lines can nearly match the edge of another.
    size_t best = allowed + 1;
    int bestX = -1;
    int bestY = -1;
    for (int y = top; y + icon.height() <= bottom && best > 0; ++y) {
        for (int x = left; x + icon.width() <= right && best > 0; ++x) {
            size_t mismatches = 0;
            for (const Pixel& p : opaque) {
                const QRgb s = shot.pixel(x + p.x, y + p.y);
                if (std::abs(qRed(s) - qRed(p.rgb)) > kChannelTolerance ||
                    std::abs(qGreen(s) - qGreen(p.rgb)) > kChannelTolerance ||
                    std::abs(qBlue(s) - qBlue(p.rgb)) > kChannelTolerance) {
                    if (++mismatches >= best)
                        break;
                }
            }
            for (size_t i = 0; i < clear.size() && mismatches < best; ++i) {
                const Pixel& p = clear[i];
                const QRgb s = shot.pixel(x + p.x, y + p.y);
                if (std::abs(qRed(s) - qRed(p.rgb)) <= kChannelTolerance &&
                    std::abs(qGreen(s) - qGreen(p.rgb)) <= kChannelTolerance &&
                    std::abs(qBlue(s) - qBlue(p.rgb)) <= kChannelTolerance)
                    ++mismatches;
            }
            if (mismatches < best) {
                best = mismatches;
                bestX = x;
                bestY = y;
            }
        }
    }
    if (bestX >= 0) {
        std::printf("%d %d %d %d\n", bestX, bestY, icon.width(), icon.height());
        return 0;
    }
    return 1;
}

int runLeft(int argc, char** argv)
{
    if (argc < 5)
        return 2;
    const QImage shot = QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_ARGB32);
    const int x0 = std::atoi(argv[3]);
    const int y = std::atoi(argv[4]);
    if (shot.isNull() || x0 < 0 || y < 0 || x0 >= shot.width() || y >= shot.height())
        return 2;
    const QRgb colour = shot.pixel(x0, y);
    int x = x0;
    while (x > 0) {
        const QRgb s = shot.pixel(x - 1, y);
        if (std::abs(qRed(s) - qRed(colour)) > kChannelTolerance ||
            std::abs(qGreen(s) - qGreen(colour)) > kChannelTolerance ||
            std::abs(qBlue(s) - qBlue(colour)) > kChannelTolerance)
            break;
        --x;
    }
    std::printf("%d\n", x);
    return 0;
}

int listen(int argc, char** argv)
{
    if (argc < 5)
        return 2;
    const int universe = std::atoi(argv[2]);
    const int priority = std::atoi(argv[3]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::atoi(argv[4]));
    RawSacn::Listener listener({uint16_t(universe)});
    if (!listener.ok())
        return 2;
    while (std::chrono::steady_clock::now() < deadline) {
        for (const RawSacn::Packet& p : listener.packets()) {
            if (p.universe != universe || p.priority != priority || p.startCode != 0 || p.values.empty())
                continue;
            const auto mm = std::minmax_element(p.values.begin(), p.values.end());
            std::printf("slots=%zu min=%d max=%d\n", p.values.size(), int(*mm.first), int(*mm.second));
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    for (const RawSacn::Packet& p : listener.packets())
        std::printf("seen universe %d priority %d slots %zu\n", p.universe, p.priority, p.values.size());
    return 1;
}

int silent(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    const int universe = std::atoi(argv[2]);
    RawSacn::Listener listener({uint16_t(universe)});
    if (!listener.ok())
        return 2;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[3])));
    for (const RawSacn::Packet& p : listener.packets())
        if (p.universe == universe)
            return 1;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    if (std::strcmp(argv[1], "find") == 0)
        return find(argc, argv);
    if (std::strcmp(argv[1], "runleft") == 0)
        return runLeft(argc, argv);
    if (std::strcmp(argv[1], "listen") == 0)
        return listen(argc, argv);
    if (std::strcmp(argv[1], "silent") == 0)
        return silent(argc, argv);
    return 2;
}
