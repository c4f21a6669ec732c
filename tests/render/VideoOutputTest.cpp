// The video-output window: shown and hidden with the rig output's flag,
// the same picture as the stage, the icon fade and the window modes.
#include "StageFixture.h"

#include "TouchPadVideoOutput.h"

#include <QCloseEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTemporaryDir>

#include <GL/gl.h>

using namespace StageFixture;

namespace {

void settle()
{
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

Rgb pixelAt(QGLWidget* widget, int x, int y)
{
    widget->makeCurrent();
    unsigned char rgb[3] = {0, 0, 0};
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    return {rgb[0], rgb[1], rgb[2]};
}

// The window's picture, drawn into its back buffer as its paint does.
void drawPicture(TouchPadVideoOutput* video)
{
    video->makeCurrent();
    const bool fx = video->beginFX();
    video->draw();
    if (fx)
        video->endFX();
}

void pressAt(QWidget* widget, QPoint pos)
{
    QMouseEvent press(QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
}

bool same(const Rgb& a, const Rgb& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

} // namespace

class VideoOutputTest : public StageTest
{
};

TEST_F(VideoOutputTest, FollowsTheFlagShowsThePictureAndClosingSwitchesItOff)
{
    makeStage(QSize(128, 128), QSize(64, 64));
    TouchPadVideoOutput* video = stage->videoOutput();
    ASSERT_NE(nullptr, video);
    EXPECT_FALSE(video->isVisible());

    engine->sacnOutput()->setVideoOutputEnabled(true);
    stage->updateVideoOutputVisibility();
    video->resize(200, 100);
    settle();
    ASSERT_TRUE(video->isVisible());
    EXPECT_EQ(QStringLiteral("Video Output (200 x 100)"), video->windowTitle());

    setBlank(false);
    frame();
    drawPicture(video);
    // The square picture fills the window's height in the middle: quadrants
    // at a quarter of its 100 x 100 area, black bars left and right.
    EXPECT_TRUE(same(R, pixelAt(video, 75, 25)));
    EXPECT_TRUE(same(G, pixelAt(video, 125, 25)));
    EXPECT_TRUE(same(B, pixelAt(video, 75, 75)));
    EXPECT_TRUE(same(W, pixelAt(video, 125, 75)));
    EXPECT_TRUE(same(K, pixelAt(video, 20, 50)));
    EXPECT_TRUE(same(K, pixelAt(video, 180, 50)));

    // Through the same contrast program as the stage.
    FxSettings fx;
    fx.contrast = -1.0f;
    setFx(fx);
    drawPicture(video);
    const Rgb grey = pixelAt(video, 75, 25);
    EXPECT_NEAR(128, grey.r, 1);
    EXPECT_NEAR(128, grey.g, 1);

    // Without icon images the corner offers nothing to click.
    video->showIcon();
    video->fadeStep(10);
    pressAt(video, QPoint(199, 99));
    EXPECT_EQ(TouchPadVideoOutput::Windowed, video->mode());

    // Closing it as a window manager would clears the flag.
    video->close();
    settle();
    EXPECT_FALSE(engine->sacnOutput()->isVideoOutputEnabled());
    stage->updateVideoOutputVisibility();
    EXPECT_FALSE(video->isVisible());
}

// At the program's end the video window is closed (its deletion deferred)
// and the stage may be deleted before any event loop runs again. The window
// shares the stage's GL objects: left for the application's own teardown it
// destroyed its context after the stage's, which crashed the GL driver.
TEST_F(VideoOutputTest, AClosedWindowGoesWithItsStageWhenNoEventLoopRanBetween)
{
    makeStage(QSize(128, 128), QSize(64, 64));
    engine->sacnOutput()->setVideoOutputEnabled(true);
    stage->updateVideoOutputVisibility();
    settle();
    QPointer<TouchPadVideoOutput> video = stage->videoOutput();
    ASSERT_TRUE(video && video->isVisible());

    // The fixture's own ending: the window closed, events processed (which
    // runs no deferred deletion), the engine gone, the stage deleted.
    TearDown();
    EXPECT_TRUE(video.isNull()) << "the closed video window outlived its stage";
}

TEST_F(VideoOutputTest, IconFadesInAndOutAndTheCursorHidesInFullScreen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TouchPadImagePaths paths;
    for (int i = 0; i < 2; ++i) {
        paths.videoIcons[i] = dir.filePath(QStringLiteral("icon%1.png").arg(i));
        QImage icon(16 + 8 * i, 16, QImage::Format_ARGB32);
        icon.fill(Qt::white);
        ASSERT_TRUE(icon.save(paths.videoIcons[i]));
    }
    makeStage(QSize(128, 128), QSize(64, 64), paths);
    TouchPadVideoOutput* video = stage->videoOutput();
    ASSERT_NE(nullptr, video);
    engine->sacnOutput()->setVideoOutputEnabled(true);
    stage->updateVideoOutputVisibility();
    settle();
    video->updateGL();
    // While windowed the full-screen icon (the second file) is offered.
    EXPECT_EQ(24, video->currentIcon().width);

    video->showIcon();
    video->fadeStep(10);
    EXPECT_EQ(5, video->iconAlpha());
    for (int i = 1; i < 51; ++i)
        video->fadeStep(10);
    EXPECT_EQ(255, video->iconAlpha());
    // Two seconds of showing, then 2 a frame (10 x 0.1 + 1) down to 0.
    for (int i = 51; i < 200; ++i)
        video->fadeStep(10);
    EXPECT_FALSE(video->isIconShowing());
    video->fadeStep(10);
    EXPECT_EQ(253, video->iconAlpha());

    video->setMode(TouchPadVideoOutput::FullScreen);
    EXPECT_EQ(16, video->currentIcon().width);
    for (int i = 0; i < 127 && video->iconAlpha() > 0; ++i) {
        EXPECT_NE(Qt::BlankCursor, video->cursor().shape());
        video->fadeStep(10);
    }
    EXPECT_EQ(0, video->iconAlpha());
    EXPECT_EQ(Qt::BlankCursor, video->cursor().shape());

    // Escape returns to windowed; pressed again it changes nothing.
    for (int i = 0; i < 2; ++i) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(video, &escape);
        EXPECT_EQ(TouchPadVideoOutput::Windowed, video->mode());
    }
    EXPECT_NE(Qt::BlankCursor, video->cursor().shape());

    // A press on the visible icon in the bottom-right corner switches mode;
    // one beside it does not.
    video->showIcon();
    video->fadeStep(10);
    const QPoint corner(video->width() - 1, video->height() - 1);
    pressAt(video, corner - QPoint(30, 0));
    EXPECT_EQ(TouchPadVideoOutput::Windowed, video->mode());
    pressAt(video, corner);
    EXPECT_EQ(TouchPadVideoOutput::FullScreen, video->mode());
    video->requestMode(TouchPadVideoOutput::Windowed);
}
