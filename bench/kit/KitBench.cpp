// Figures for the popup frame and the button, each as a ratio against a
// baseline measured in the same run.
#include "GlimButton.h"
#include "PopupWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <algorithm>

namespace {

// Times the whole loop with one timer and divides, so the clock is read once per run and not once
// per call. 2000 calls in 50,000,000 ns give 50000 us / 2000 = 25 us. count must be at least 1.
double microsecondsPer(int count, const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i)
        work();
    return double(timer.nsecsElapsed()) / 1000.0 / count;
}

// A popup that would rebuild its mask and background on every paint.
class RebuildingPopup : public PopupWindow
{
public:
    using PopupWindow::PopupWindow;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // Rebuilt before the base class paints, so the extra work falls inside each timed render.
        rebuildFrame();
        PopupWindow::paintEvent(event);
    }
};

// A button that decodes its picture for every paint.
class LoadingButton : public QWidget
{
public:
    explicit LoadingButton(const QString& path) : m_path(path) { resize(64, 64); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // QImage, not QPixmap(path): the latter is served from the pixmap cache.
        painter.drawImage(0, 0, QImage(m_path));
    }

private:
    QString m_path;
};

} // namespace

int main(int argc, char** argv)
{
    // The platform plugin is chosen when QApplication is constructed, so the default has to be in
    // the environment before that. A value set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int paints = 2000;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--paints") == 0)
            paints = std::max(1, std::atoi(argv[i + 1]));

    QWidget owner;
    owner.setGeometry(100, 100, 400, 300);
    owner.show();
    const QRect anchor(owner.mapToGlobal(QPoint(100, 100)), QSize(20, 20));

    PopupWindow cached(PopupWindow::SideBelow, &owner);
    RebuildingPopup rebuilding(PopupWindow::SideBelow, &owner);
    // Both popups get the same size and anchor, so the rebuild in paintEvent is what sets their
    // timings apart.
    for (PopupWindow* p : {static_cast<PopupWindow*>(&cached), static_cast<PopupWindow*>(&rebuilding)}) {
        p->resize(320, 240);
        p->setAnchorRect(anchor);
        p->show();
    }
    QImage target(320, 240, QImage::Format_ARGB32_Premultiplied);
    // render() calls paintEvent directly on this thread, so no event loop has to run.
    const double cachedUs = microsecondsPer(paints, [&] { cached.render(&target); });
    const double rebuildUs = microsecondsPer(paints, [&] { rebuilding.render(&target); });
    std::printf("popup 320x240 paint: cached frame %.1f us, rebuilt per paint %.1f us, ratio %.2fx\n", cachedUs,
                rebuildUs, rebuildUs / cachedUs);

    // Lives until main returns: LoadingButton opens the file again on every paint.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("button.png"));
    QImage picture(64, 64, QImage::Format_ARGB32);
    picture.fill(QColor(90, 180, 255, 200));
    // Written before either button is given the path.
    picture.save(path);
    GlimButton button;
    button.setImage(GlimButton::StateNormal, path, true);
    button.setText(QStringLiteral("7"));
    LoadingButton loading(path);
    QImage small(64, 64, QImage::Format_ARGB32_Premultiplied);
    const double heldUs = microsecondsPer(paints, [&] { button.render(&small); });
    const double loadUs = microsecondsPer(paints, [&] { loading.render(&small); });
    // Above 1 means decoding costs more: 60 us against 20 us prints 3.00x.
    std::printf("button 64x64 paint: held pixmaps %.1f us, decoded per paint %.1f us, ratio %.2fx\n", heldUs, loadUs,
                loadUs / heldUs);
    return 0;
}
