#pragma once

#include <QApplication>

// The program's application object; it adds nothing to QApplication, but every
// part of the program names it so there is one place to add to.
class GlimApplication : public QApplication
{
public:
    GlimApplication(int& argc, char** argv);
};
