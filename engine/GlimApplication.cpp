/*
 * Passes argc on by reference, since QApplication needs argc and argv to outlive it.
 */
#include "GlimApplication.h"

GlimApplication::GlimApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}
