#pragma once

// What the patch editor's drawing tests share: image files of known colours
// for every path the editor loads, a shown window, and pixels read from the
// back buffer of a GL widget.
#include "GlimButton.h"
#include "ImagePaths.h"
#include "NumberEntry.h"
#include "NumberPopup.h"
#include "NumberPopupContent.h"
#include "PatchGrid.h"
#include "WidgetTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGLWidget>
#include <QTemporaryDir>
#include <QWindow>

#include <GL/gl.h>

#include <array>

namespace patchtest {

constexpr int kIconSide = 48;

// Icon i of the address bar is filled with this colour.
inline QColor addressIconColour(int i)
{
    return QColor(8 * i + 4, 250 - 7 * i, (40 * i) % 256, 255);
}

struct Images
{
    QTemporaryDir dir;
    sPatchSetupImages setup;

    Images()
    {
        using widgettest::writeImage;
        // The digit atlas: opaque white, so the digits show in the fixture's
        // colour.
        setup.patchGrid.path1 = writeImage(dir, "Digits.png", QSize(256, 32), Qt::white);
        setup.patchGrid.path2 = writeImage(dir, "IconMouseInfo.png", QSize(64, 32), QColor(0, 0, 255));
        setup.patchGrid.path3 = writeImage(dir, "IconMouseInfoEx.png", QSize(64, 64), QColor(0, 255, 255));
        QString* tool[] = {&setup.gridPanel.path1, &setup.gridPanel.path2, &setup.gridPanel.path3,
                           &setup.gridPanel.path4, &setup.gridPanel.path5, &setup.gridPanel.path6,
                           &setup.gridPanel.path7};
        for (int i = 0; i < 7; ++i)
            *tool[i] = writeImage(dir, QString("tool%1.png").arg(i), QSize(kIconSide, kIconSide),
                                  QColor(30 * i, 100, 200 - 20 * i));
        sPatchAddressPanelImages& a = setup.addressPanel;
        QString* paths[31] = {&a.priorityIconPath};
        for (int i = 0; i < 9; ++i)
            paths[1 + i] = &a.lampModeIconPaths[i];
        for (int i = 0; i < 16; ++i)
            paths[10 + i] = &a.addressModeIconPaths[i];
        paths[26] = &a.addressDividerPath;
        paths[27] = &a.dividerPath;
        paths[28] = &a.applyPath;
        paths[29] = &a.applyDownPath;
        paths[30] = &a.cutPath;
        for (int i = 0; i < 31; ++i)
            *paths[i] = writeImage(dir, QString("address%1.png").arg(i), QSize(kIconSide, kIconSide),
                                   addressIconColour(i));
    }
};

inline void waitExposed(QWidget& window)
{
    QElapsedTimer timer;
    timer.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Software GL takes up the window's size at a buffer swap; frames are then
// drawn and read from the back buffer without swapping.
inline void prepare(QGLWidget& gl)
{
    // The switch is protected; its member pointer is not.
    struct Access : QGLWidget
    {
        static void noSwap(QGLWidget& w) { (w.*(&Access::setAutoBufferSwap))(false); }
    };
    Access::noSwap(gl);
    gl.makeCurrent();
    gl.swapBuffers();
}

// The pixel at widget position (x, y) (top-left origin) of the last frame.
inline std::array<int, 3> pixel(QGLWidget& gl, int x, int y)
{
    gl.updateGL();
    gl.makeCurrent();
    unsigned char rgb[3] = {0, 0, 0};
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, gl.height() - 1 - y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    return {rgb[0], rgb[1], rgb[2]};
}

inline void click(QWidget* button)
{
    const QPoint at(button->width() / 2, button->height() / 2);
    widgettest::sendMouse(*button, QEvent::MouseButtonPress, at);
    widgettest::sendMouse(*button, QEvent::MouseButtonRelease, at);
}

// Types the digits on the field's keypad and closes it, as the operator does.
inline void type(NumberEntry* entry, int value)
{
    static const NumberPopupContent::EnumNumbers keys[10] = {
        NumberPopupContent::Number0, NumberPopupContent::Number1, NumberPopupContent::Number2,
        NumberPopupContent::Number3, NumberPopupContent::Number4, NumberPopupContent::Number5,
        NumberPopupContent::Number6, NumberPopupContent::Number7, NumberPopupContent::Number8,
        NumberPopupContent::Number9};
    click(entry->button());
    for (QChar c : QString::number(value))
        entry->onNumberSelected(keys[c.digitValue()]);
    entry->popup()->hide();
}

// The widget point at the centre of a cell in the grid's current view.
inline QPoint cellPoint(const PatchGrid& grid, int column, int row)
{
    float x = 0, y = 0;
    grid.cellToGrid(column, row, x, y);
    const float vx = (x + 0.5f) * grid.zoom() + grid.panX();
    const float vy = (y + 0.5f) * grid.zoom() + grid.panY();
    return QPoint(int((vx + 1.0f) / 2.0f * float(grid.width())),
                  int((1.0f - vy / grid.aspect()) / 2.0f * float(grid.height())));
}

// A plain drag from one cell to another.
inline void selectCells(PatchGrid& grid, int c0, int r0, int c1, int r1)
{
    widgettest::sendMouse(grid, QEvent::MouseButtonPress, cellPoint(grid, c0, r0));
    widgettest::sendMouse(grid, QEvent::MouseMove, cellPoint(grid, c1, r1));
    widgettest::sendMouse(grid, QEvent::MouseButtonRelease, cellPoint(grid, c1, r1));
}

} // namespace patchtest
