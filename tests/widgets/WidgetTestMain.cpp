// Entry point of the widget tests: a widget application on the offscreen
// platform (no display), with the DejaVu fonts so text metrics match
// everywhere.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libqoffscreen.so\nleak:libfontconfig\n";
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
