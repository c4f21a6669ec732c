// Milliseconds for the patch editor's heavy steps on the largest grid it
// holds (512 x 512 cells, every cell an RGB fixture): the auto-addressing of
// the selected cells, building the Patch that the rig output gets, and one
// repaint of the grid view (software GL, finished before the clock stops).
// Each beside the same grid without fixtures, measured in the same run.
#include "Lamp.h"
#include "Patch.h"
#include "PatchGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QWindow>

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kSide = 512;
constexpr int kDefaultRounds = 7;
constexpr int kViewWidth = 1280;
constexpr int kViewHeight = 800;

class BenchGrid : public PatchGrid
{
public:
    using PatchGrid::PatchGrid;
    using QGLWidget::setAutoBufferSwap;
};

double medianMs(int rounds, const std::function<void()>& prepare, const std::function<void()>& step)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        step();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void send(QWidget& w, QEvent::Type type, const QPoint& pos)
{
    const Qt::MouseButton changed = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(pos), QPointF(w.mapToGlobal(pos)), changed, held, Qt::NoModifier);
    QApplication::sendEvent(&w, &event);
}

// A drag from corner to corner of the view covers the whole fitted grid.
void selectAll(PatchGrid& grid)
{
    send(grid, QEvent::MouseButtonPress, QPoint(0, grid.height() - 1));
    send(grid, QEvent::MouseMove, QPoint(grid.width() - 1, 0));
    send(grid, QEvent::MouseButtonRelease, QPoint(grid.width() - 1, 0));
}

void repaint(PatchGrid& grid)
{
    grid.updateGL();
    grid.makeCurrent();
    glFinish();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int rounds = kDefaultRounds;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--rounds") == 0)
            rounds = std::max(1, std::atoi(argv[i + 1]));

    const QString images = QStringLiteral(LUMA_IMAGES_DIR);
    sImagePathTriple paths;
    paths.path1 = images + "/Digits.png";
    paths.path2 = images + "/IconMouseInfo.png";
    paths.path3 = images + "/IconMouseInfoEx.png";

    BenchGrid grid(paths);
    grid.resize(kViewWidth, kViewHeight);
    grid.show();
    QElapsedTimer wait;
    wait.start();
    while (!(grid.windowHandle() && grid.windowHandle()->isExposed()) && wait.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    grid.setAutoBufferSwap(false);
    grid.makeCurrent();
    grid.swapBuffers();

    grid.setGridSize(QSize(kSide, kSide));
    // Unselected: the walk finds nothing.
    const double addressEmpty = medianMs(rounds, [] {}, [&] { grid.patchSelected(Lamp::RGB, 3, 0, 1, 1); });
    const double buildEmpty = medianMs(rounds, [] {}, [&] { delete grid.createPatch(); });
    const double paintEmpty = medianMs(rounds, [] {}, [&] { repaint(grid); });

    selectAll(grid);
    const double addressFull = medianMs(
        rounds, [&] { grid.unpatchSelected(); }, [&] { grid.patchSelected(Lamp::RGB, 3, 0, 1, 1); });
    // Once more over the fixtures placed before: every one is an overlap.
    const double readdressFull = medianMs(rounds, [] {}, [&] { grid.patchSelected(Lamp::RGB, 3, 2, 1, 1); });
    size_t lamps = 0;
    size_t universes = 0;
    const double buildFull = medianMs(rounds, [] {}, [&] {
        std::unique_ptr<Patch> patch(grid.createPatch());
        universes = patch ? patch->universes().size() : 0;
        lamps = 0;
        if (patch)
            for (const auto& u : patch->universes())
                lamps += u.second->lamps.size();
    });
    grid.deselectAll();
    const double paintFull = medianMs(rounds, [] {}, [&] { repaint(grid); });
    grid.setZoom(0.05f); // address digits drawn as well
    const double paintDigits = medianMs(rounds, [] {}, [&] { repaint(grid); });

    std::printf("patch editor, %d x %d cells, median of %d rounds, view %d x %d\n", kSide, kSide, rounds,
                kViewWidth, kViewHeight);
    std::printf("  fixtures placed: %zu in %zu universes\n", lamps, universes);
    std::printf("  %-44s %10s %12s\n", "step", "empty ms", "fixtures ms");
    std::printf("  %-44s %10.2f %12.2f\n", "auto-address every cell (RGB)", addressEmpty, addressFull);
    std::printf("  %-44s %10s %12.2f\n", "auto-address again over the same fixtures", "", readdressFull);
    std::printf("  %-44s %10.2f %12.2f\n", "build the Patch", buildEmpty, buildFull);
    std::printf("  %-44s %10.2f %12.2f\n", "repaint, fitted (digits below zoom 0.03 off)", paintEmpty, paintFull);
    std::printf("  %-44s %10s %12.2f\n", "repaint at zoom 0.05 with address digits", "", paintDigits);
    grid.releaseGL();
    return 0;
}
