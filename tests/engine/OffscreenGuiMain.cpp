// Entry point of the tests that load plug-in libraries: those need a GUI
// application for their pictures, and the offscreen platform gives one
// without a display.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QGuiApplication>

// Qt's offscreen platform never frees its screen objects; they live as long
// as the process and are no fault of the code under test.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libqoffscreen.so\n";
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
