#include "ActivityIndicator.h"
#include "GlimButton.h"
#include "ResizeHandle.h"
#include "WindowBar.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <memory>

using namespace widgettest;

namespace {

// Far beyond the flicker; only a stalled event loop takes this long.
constexpr int kLatestFlickerEndMs = 2000;
// Far beyond the inactivity time, for the same reason.
constexpr int kLatestDarkMs = 5000;

void runEventLoop(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 2);
}

sWindowBarImages writeBarImages(const QTemporaryDir& dir)
{
    sWindowBarImages images;
    images.activity.path1 = writeImage(dir, "on.png", QSize(10, 10), QColor(0, 255, 0));
    images.activity.path2 = writeImage(dir, "off.png", QSize(10, 10), QColor(0, 60, 0));
    images.minimizeOnPath = writeImage(dir, "mi1.png", QSize(30, 20), Qt::white);
    images.minimizeOffPath = writeImage(dir, "mi0.png", QSize(30, 20), Qt::gray);
    images.maximizeOnPath = writeImage(dir, "ma1.png", QSize(30, 22), Qt::white);
    images.maximizeOffPath = writeImage(dir, "ma0.png", QSize(30, 22), Qt::gray);
    images.quitOnPath = writeImage(dir, "q1.png", QSize(40, 20), Qt::white);
    images.quitOffPath = writeImage(dir, "q0.png", QSize(40, 20), Qt::gray);
    return images;
}

// The bar with the input configuration under the test's control.
class TestWindowBar : public WindowBar
{
public:
    using WindowBar::WindowBar;
    bool inputActive = false;

protected:
    bool isInputActive() const override { return inputActive; }
};

NotificationManager::NotificationMap notification(std::uint16_t code)
{
    NotificationManager::NotificationMap map;
    map[code] = std::make_unique<NotificationManager::ValueList>();
    return map;
}

} // namespace

TEST(WindowBar, ButtonsSitAtTheRightEndAndRelayTheirClicks)
{
    QTemporaryDir dir;
    TestWindowBar bar(writeBarImages(dir), nullptr);
    EXPECT_EQ(bar.minimumWidth(), 100);
    EXPECT_EQ(bar.height(), 22);
    bar.resize(300, 22);
    bar.show();
    EXPECT_EQ(bar.quitButton()->pos(), QPoint(260, 0));
    EXPECT_EQ(bar.maximizeButton()->pos(), QPoint(230, 0));
    EXPECT_EQ(bar.minimizeButton()->pos(), QPoint(200, 0));
    // Without an engine nothing is configured: no lamp.
    EXPECT_FALSE(bar.activityIndicator()->isVisible());
    EXPECT_EQ(bar.activityIndicator()->geometry(), QRect(0, 0, 22, 22));
    EXPECT_EQ(bar.activityIndicator()->toolTip(), QStringLiteral("External Control activity indicator"));

    std::vector<std::string> log;
    QObject::connect(&bar, &WindowBar::MinimizeClicked, [&] { log.push_back("minimize"); });
    QObject::connect(&bar, &WindowBar::MaximizeClicked, [&] { log.push_back("maximize"); });
    QObject::connect(&bar, &WindowBar::QuitClicked, [&] { log.push_back("quit"); });
    for (GlimButton* b : {bar.minimizeButton(), bar.maximizeButton(), bar.quitButton()}) {
        sendMouse(*b, QEvent::MouseButtonPress, QPoint(3, 3));
        sendMouse(*b, QEvent::MouseButtonRelease, QPoint(3, 3));
    }
    // A double click on the empty part of the bar maximizes, once.
    sendMouse(bar, QEvent::MouseButtonDblClick, QPoint(100, 5));
    EXPECT_EQ(log, (std::vector<std::string>{"minimize", "maximize", "quit", "maximize"}));

    // Painted in the bar colour.
    EXPECT_EQ(render(bar).pixelColor(100, 10), QColor(74, 0, 62));
}

TEST(WindowBar, LampFollowsTheInputConfigurationOnNotification24)
{
    QTemporaryDir dir;
    TestWindowBar bar(writeBarImages(dir), nullptr);
    bar.show();
    bar.inputActive = true;
    bar.notify(notification(NotificationManager::InputSettingsChanged + 1));
    EXPECT_FALSE(bar.activityIndicator()->isVisible()); // other codes are ignored
    bar.notify(notification(NotificationManager::InputSettingsChanged));
    EXPECT_TRUE(bar.activityIndicator()->isVisible());
    bar.inputActive = false;
    bar.notify(notification(NotificationManager::InputSettingsChanged));
    EXPECT_FALSE(bar.activityIndicator()->isVisible());
}

TEST(ActivityIndicator, FlickersAtEachReportAndGoesDarkWhenReportsStop)
{
    QTemporaryDir dir;
    sImagePathPair images{writeImage(dir, "on.png", QSize(10, 10), QColor(0, 255, 0)),
                          writeImage(dir, "off.png", QSize(10, 10), QColor(0, 60, 0))};
    ActivityIndicator lamp(images, nullptr);
    lamp.resize(20, 20);
    auto shown = [&] { return render(lamp).pixelColor(10, 10); };
    const QColor on(0, 255, 0), off(0, 60, 0);

    EXPECT_EQ(shown(), off);
    lamp.blink();
    EXPECT_EQ(shown(), on); // the paint consumes the report
    EXPECT_TRUE(lamp.isActive());

    // A report while lit: dark for the flicker, then lit again by itself.
    lamp.blink();
    EXPECT_EQ(shown(), off);
    lamp.blink(); // ignored while dark in a flicker
    EXPECT_EQ(shown(), off);
    lamp.onBlink();
    EXPECT_EQ(shown(), on);

    // No report for the inactivity time: dark.
    lamp.onInactivityTimer();
    EXPECT_EQ(shown(), off);
    EXPECT_FALSE(lamp.isActive());
}

TEST(ActivityIndicator, RealTimersKeepItLitUnderSteadyReportsThenLetItGoDark)
{
    QTemporaryDir dir;
    sImagePathPair images{writeImage(dir, "on.png", QSize(10, 10), QColor(0, 255, 0)),
                          writeImage(dir, "off.png", QSize(10, 10), QColor(0, 60, 0))};
    ActivityIndicator lamp(images, nullptr);
    lamp.resize(20, 20);
    lamp.show();
    int litChecks = 0;
    for (int i = 0; i < 10; ++i) {
        lamp.blink();
        lamp.repaint();
        // The flicker's single shot brings it back; a loaded machine may
        // run it late, so wait for it rather than for a fixed time.
        QElapsedTimer waited;
        waited.start();
        do {
            runEventLoop(2);
            lamp.repaint();
        } while (!lamp.isOn() && waited.elapsed() < kLatestFlickerEndMs);
        litChecks += lamp.isOn() ? 1 : 0;
    }
    EXPECT_GE(litChecks, 8);
    // Without reports the inactivity timer lets it go dark by itself: wait
    // for that rather than for a fixed time.
    QElapsedTimer waited;
    waited.start();
    do {
        runEventLoop(2);
        lamp.repaint();
    } while (lamp.isActive() && waited.elapsed() < kLatestDarkMs);
    EXPECT_FALSE(lamp.isActive());
    EXPECT_FALSE(lamp.isOn());
}

TEST(ResizeHandle, DeltasFollowThePointerWhileTheWindowGrows)
{
    // A window whose bottom-right corner holds the handle; every delta
    // resizes it, which moves the handle under the pointer.
    QWidget window;
    window.setGeometry(50, 50, 200, 150);
    ResizeHandle* handle = new ResizeHandle(&window);
    handle->resize(16, 16);
    auto place = [&] { handle->move(window.width() - 16, window.height() - 16); };
    place();
    window.show();
    QSize total(0, 0);
    QObject::connect(handle, &ResizeHandle::ResizeBy, [&](const QSize& d) {
        total += d;
        window.resize(window.size() + d);
        place();
    });

    auto send = [&](QEvent::Type type, const QPoint& global, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(handle->mapFromGlobal(global)), QPointF(global),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(handle, &e);
    };
    const QPoint start = handle->mapToGlobal(QPoint(8, 8));
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    const QPoint steps[] = {{5, 2}, {15, 4}, {22, 8}, {30, 10}};
    for (const QPoint& s : steps)
        send(QEvent::MouseMove, start + s, Qt::LeftButton);
    send(QEvent::MouseMove, start + QPoint(80, 80), Qt::NoButton); // no button: no resize
    send(QEvent::MouseButtonRelease, start + QPoint(30, 10), Qt::NoButton);
    EXPECT_EQ(total, QSize(30, 10));
    EXPECT_EQ(window.size(), QSize(230, 160));
}
