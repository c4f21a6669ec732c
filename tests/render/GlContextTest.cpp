// The drawing tests stand on this: a real GL context on the test's own X
// server, with a 24-bit visual whose pixels can be read back exactly.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGLWidget>

#include <GL/gl.h>

TEST(GlContext, ClearsAndReadsBackExactColour)
{
    int argc = 1;
    char arg0[] = "render_gl_context_test";
    char* argv[] = {arg0, nullptr};
    QApplication app(argc, argv);

    QGLWidget widget;
    widget.resize(64, 48);
    widget.show();
    widget.makeCurrent();
    ASSERT_TRUE(widget.isValid());

    glViewport(0, 0, 64, 48);
    glClearColor(51 / 255.0f, 102 / 255.0f, 204 / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();

    unsigned char rgb[3] = {0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(10, 10, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    EXPECT_EQ(51, rgb[0]);
    EXPECT_EQ(102, rgb[1]);
    EXPECT_EQ(204, rgb[2]);
}
