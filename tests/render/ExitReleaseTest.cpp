// GL objects released at exit. A window manager's close (WM_DELETE_WINDOW)
// destroys the program's native windows before its own teardown runs, the
// video window is deleted once the event loop has ended, and only then do
// the stage, the patch grid and the plug-ins release their objects. Those
// releases must neither crash with no context current nor delete objects of
// a context that is not theirs; while the windows exist, all is released.
#include "StageFixture.h"

#include "ImagePaths.h"
#include "PatchGrid.h"
#include "TouchPadVideoOutput.h"

#include <QCloseEvent>
#include <QGLWidget>
#include <QImage>
#include <QOpenGLContext>
#include <QTemporaryDir>

#include <GL/gl.h>

#include <vector>

using namespace StageFixture;

namespace {

constexpr int kForeignTextures = 16;

void settle()
{
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

bool hasNativeWindow(const QWidget* widget)
{
    return widget->windowHandle() && widget->windowHandle()->handle();
}

class ExitReleaseTest : public StageTest
{
protected:
    // The stage with its frame counter's digits and the video window's
    // icons, the patch grid beside it in the same window, the video window
    // shown and drawn, and a plug-in's texture on the stage.
    void build()
    {
        TouchPadImagePaths paths;
        paths.digits = image("Digits.png", QSize(256, 32));
        paths.videoIcons[0] = image("IconWindowed.png", QSize(32, 32));
        paths.videoIcons[1] = image("IconFullscreen.png", QSize(32, 32));
        engine->configuration()->setDebugShowFPS(true);
        makeStage(QSize(128, 128), QSize(64, 64), paths);

        sImagePathTriple gridImages;
        gridImages.path1 = paths.digits;
        gridImages.path2 = image("IconMouseInfo.png", QSize(64, 32));
        gridImages.path3 = image("IconMouseInfoEx.png", QSize(64, 64));
        grid = new PatchGrid(gridImages, parent);
        grid->setGeometry(0, 0, 64, 64);
        grid->show();
        settle();
        grid->updateGL();
        ASSERT_NE(0u, grid->digits().texture());

        video = stage->videoOutput();
        ASSERT_NE(nullptr, video);
        engine->sacnOutput()->setVideoOutputEnabled(true);
        stage->updateVideoOutputVisibility();
        settle();
        video->updateGL();
        ASSERT_TRUE(video->isVisible());

        QImage picture(16, 16, QImage::Format_ARGB32);
        picture.fill(Qt::white);
        pluginTexture = stage->bindImage(picture, GL_TEXTURE_2D, GL_RGBA);
        ASSERT_NE(0u, pluginTexture);
        ASSERT_NE(0u, stage->fxProgram().program);
    }

    QString image(const char* name, const QSize& size)
    {
        QImage picture(size, QImage::Format_ARGB32);
        picture.fill(Qt::white);
        const QString path = dir.filePath(QString::fromLatin1(name));
        picture.save(path);
        return path;
    }

    // What Qt does with WM_DELETE_WINDOW: the close event goes to the
    // window's QWindow, which destroys its native window and those of the
    // GL widgets inside once the close is accepted.
    static void windowManagersClose(QWidget* window)
    {
        QCloseEvent close;
        QCoreApplication::sendEvent(window->windowHandle(), &close);
    }

    void closeMainWindowAsAWindowManager()
    {
        windowManagersClose(parent);
        ASSERT_FALSE(hasNativeWindow(parent));
        ASSERT_FALSE(hasNativeWindow(stage));
        ASSERT_FALSE(hasNativeWindow(grid));
    }

    // The main window's close closes the video window; it goes when the
    // event loop has ended, its context with it.
    void closeVideoWindow()
    {
        stage->closeVideoOutput();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        video = nullptr;
    }

    // The exit's releases, in the main window's order: the stage panel's
    // (the patch grid, then the stage), then the plug-ins' when the engine
    // goes.
    void releaseAsTheExitDoes()
    {
        grid->releaseGL();
        stage->releaseGL();
        stage->deleteTexture(pluginTexture);
    }

    QTemporaryDir dir;
    PatchGrid* grid = nullptr;
    TouchPadVideoOutput* video = nullptr;
    unsigned int pluginTexture = 0;
};

TEST_F(ExitReleaseTest, AfterAWindowManagersCloseWithNoContextLeftTheReleasesDoNotCrash)
{
    build();
    closeMainWindowAsAWindowManager();
    closeVideoWindow();
    if (QOpenGLContext* current = QOpenGLContext::currentContext())
        current->doneCurrent();

    releaseAsTheExitDoes();
    EXPECT_EQ(nullptr, QOpenGLContext::currentContext());
}

TEST_F(ExitReleaseTest, AfterAWindowManagersCloseAnotherContextsObjectsAreLeftAlone)
{
    build();
    // A context of its own, holding textures under the names the stage's
    // and the grid's contexts gave out too.
    QGLWidget other;
    other.resize(32, 32);
    other.show();
    settle();
    other.makeCurrent();
    std::vector<GLuint> foreign(kForeignTextures, 0);
    glGenTextures(kForeignTextures, foreign.data());
    for (GLuint name : foreign)
        glBindTexture(GL_TEXTURE_2D, name);
    glBindTexture(GL_TEXTURE_2D, 0);

    // The operator had closed the video window by its title bar too.
    windowManagersClose(video);
    ASSERT_FALSE(hasNativeWindow(video));
    closeMainWindowAsAWindowManager();
    other.makeCurrent();
    closeVideoWindow();
    other.makeCurrent();
    releaseAsTheExitDoes();

    other.makeCurrent();
    for (GLuint name : foreign)
        EXPECT_EQ(GL_TRUE, glIsTexture(name)) << "texture " << name << " of another context was deleted";
}

TEST_F(ExitReleaseTest, WhileTheWindowsExistEverythingIsReleased)
{
    build();
    const unsigned int gridDigits = grid->digits().texture();
    closeVideoWindow();
    releaseAsTheExitDoes();

    EXPECT_EQ(0u, grid->digits().texture());
    grid->makeCurrent();
    EXPECT_EQ(GL_FALSE, glIsTexture(gridDigits));
    EXPECT_EQ(0u, stage->fxProgram().program);
    EXPECT_EQ(0u, stage->blurProgram().program);
    stage->makeCurrent();
    EXPECT_EQ(GL_FALSE, glIsTexture(pluginTexture));
}

} // namespace
