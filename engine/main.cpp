/*
 * Runs the main window inside one application object, which is built first and outlives the
 * window.
 */
#include "GlimApplication.h"
#include "MainWindow.h"

#include <new>

int main(int argc, char** argv)
{
    GlimApplication app(argc, argv);
    MainWindow* window = new (std::nothrow) MainWindow();
    if (!window)
        return 1;
    window->show();
    window->activateWindow();
    const int result = app.exec();
    delete window;
    return result;
}
