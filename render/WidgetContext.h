#pragma once

class QGLWidget;

// Makes a GL widget's context current before its objects are released.
// A window manager's close destroys the program's native windows before the
// program's own teardown runs, and a widget without its window cannot be
// made current: the context that was current before stays so, or none does.
// Deleting then would reach another context's objects of the same name, or
// crash. Objects are released only while the widget's own context, or one
// that shares its objects, is current; otherwise they stay with their
// context, whose destruction frees them.
class WidgetContext
{
public:
    // True when a context holding the widget's objects is current.
    static bool makeCurrent(QGLWidget& widget);
};
