// Figures for the list panel and the progress bar, each as a ratio against a
// baseline measured in the same run.
#include "ListPanel.h"
#include "ProgressBar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Average time of one synchronous render() into target. The division is in double, so a paints of
// 0 does not trap.
double microsecondsPerPaint(QWidget& widget, QImage& target, int paints)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < paints; ++i)
        widget.render(&target);
    return double(timer.nsecsElapsed()) / 1000.0 / paints;
}

// Builds a list of count items that share one picture and scrolls it halfway, taking 64 pixels per
// item. 20 items give an offset of -640, 100000 items give -3200000, so both lists have items on
// either side of the 640 pixel view.
std::unique_ptr<ListPanel> makeList(int count, const QPixmap& picture)
{
    auto list = std::make_unique<ListPanel>(ListPanel::Horizontal, 0, 64);
    list->resize(640, 64);
    for (int i = 0; i < count; ++i)
        list->addItem(&picture, i, true, false);
    list->relayout();
    // Somewhere in the middle of the list.
    list->setOffset(QVector2D(-float(count * 64 / 2), 0));
    return list;
}

// What the faded bar would cost if it made a new buffer for every paint.
class AllocatingBar : public QWidget
{
public:
    explicit AllocatingBar(const QPixmap& bar) : m_bar(bar) { resize(bar.size()); }
    float percent = 0.5f;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QImage buffer(m_bar.size(), QImage::Format_ARGB32);
        buffer.fill(Qt::transparent);
        QPainter fade(&buffer);
        // The gradient serves as a mask: opaque up to percent, then fading to transparent within
        // 0.025 of the width. At 0.5 on a 400 pixel bar the fade runs from about x = 199.5 to
        // 209.5. percent has to stay at or below 0.975, since gradient stops must lie in 0 to 1.
        QLinearGradient gradient(QPointF(0, 0), QPointF(width() - 1, 0));
        gradient.setColorAt(0.0, Qt::white);
        gradient.setColorAt(percent, Qt::white);
        gradient.setColorAt(percent + 0.025, QColor(255, 255, 255, 0));
        gradient.setColorAt(1.0, QColor(255, 255, 255, 0));
        fade.fillRect(rect(), gradient);
        // SourceIn keeps the pixmap's colours but scales them by the alpha already in the buffer,
        // so the gradient must be painted first.
        fade.setCompositionMode(QPainter::CompositionMode_SourceIn);
        fade.drawPixmap(0, 0, m_bar);
        // Finishes painting on the buffer before it becomes the source of the next draw.
        fade.end();
        QPainter painter(this);
        painter.drawImage(0, 0, buffer);
    }

private:
    QPixmap m_bar;
};

} // namespace

int main(int argc, char** argv)
{
    // Has to precede QApplication, whose constructor picks the platform plugin.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int paints = 2000;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--paints") == 0)
            paints = std::max(1, std::atoi(argv[i + 1]));

    QPixmap picture(48, 48);
    picture.fill(QColor(90, 180, 255));
    QImage target(640, 64, QImage::Format_ARGB32_Premultiplied);

    auto shortList = makeList(20, picture);
    auto longList = makeList(100000, picture);
    // With --paints below 10 the integer division gives 0 and no warm-up paint happens.
    microsecondsPerPaint(*shortList, target, paints / 10); // warm-up
    const double shortUs = microsecondsPerPaint(*shortList, target, paints);
    const double longUs = microsecondsPerPaint(*longList, target, paints);
    std::printf("list paint, 20 items:      %8.1f us\n", shortUs);
    std::printf("list paint, 100000 items:  %8.1f us   ratio %.2f (1 = cost independent of the list length)\n",
                longUs, longUs / shortUs);

    QTemporaryDir dir;
    QPixmap barPixmap(400, 24);
    barPixmap.fill(QColor(90, 180, 255));
    const QString barPath = dir.filePath("bar.png");
    // The bar is given a path, so the picture is saved before the bar is made.
    barPixmap.save(barPath);
    ProgressBar bar(barPath, true);
    // Matches the default percent of AllocatingBar, so both fades end at the same place.
    bar.setPercent(0.5f);
    AllocatingBar baseline(barPixmap);
    QImage barTarget(400, 24, QImage::Format_ARGB32_Premultiplied);
    microsecondsPerPaint(bar, barTarget, paints / 10);
    const double reusedUs = microsecondsPerPaint(bar, barTarget, paints);
    const double allocatingUs = microsecondsPerPaint(baseline, barTarget, paints);
    std::printf("faded bar, reused buffer:  %8.1f us\n", reusedUs);
    // Here the measured widget is on top of the ratio: 20 us reused against 50 us new prints 0.40,
    // and below 1 means reuse is cheaper.
    std::printf("faded bar, new buffer:     %8.1f us   reused/new %.2f\n", allocatingUs, reusedUs / allocatingUs);
    return 0;
}
