#include "GlimApplication.h"

#include <QWidget>

int main(int argc, char** argv)
{
    GlimApplication app(argc, argv);
    QWidget window;
    window.show();
    return app.exec();
}
