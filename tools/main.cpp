// luma_imagegen <manifest> <assets folder>
// Paints every image of the manifest into the assets folder. Run by the build
// with the offscreen platform; needs no display.
#include <QGuiApplication>

#include <cstdio>

#include "ImageGenerator.h"

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: luma_imagegen <manifest> <assets folder>\n");
        return 2;
    }
    ImageGenerator generator;
    if (!generator.generate(args[1], args[2])) {
        std::fprintf(stderr, "luma_imagegen: %s\n", qPrintable(generator.error()));
        return 1;
    }
    return 0;
}
