#pragma once

// Drives the real program from outside, as an operator would: it starts the
// program on the current X server, finds its windows by process id, moves
// and presses the pointer and types through xdotool, and reads the screen
// back with ImageMagick's import. Everything waits for the thing itself with
// generous bounds, and no longer than the program runs: a program that ends
// unbidden (it could not reach the X server, it crashed) is told once on
// standard error with its exit status, its output and the X server's log,
// and every wait then gives up at once. Nothing here measures time.

#include <QImage>
#include <QList>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

struct ProgramLayout;

class ProgramDriver
{
public:
    struct sWindow
    {
        QString id;
        QRect geometry;
    };

    ProgramDriver() = default;
    ~ProgramDriver();

    ProgramDriver(const ProgramDriver&) = delete;
    ProgramDriver& operator=(const ProgramDriver&) = delete;

    // Standard output and error go to `logPath`.
    bool start(const QString& program, const QString& logPath);
    // Ends the program (terminate, then kill) and waits for it.
    void stop();
    bool isRunning() const;
    // The program was started and has ended without stop(); the first call
    // that sees it tells how on standard error.
    bool hasEnded() const;
    qint64 pid() const;

    // Runs xdotool with the arguments; its standard output, trimmed.
    QString xdo(const QStringList& arguments, bool* ok = nullptr) const;
    // The program's visible top-level windows (its native child windows left out).
    QList<sWindow> windows() const;
    // The window's geometry as the X server has it; false when it is gone.
    bool geometryOf(const QString& id, QRect& geometry) const;
    // The largest of them: the main window.
    bool mainWindow(sWindow& out) const;

    void moveTo(const QPoint& global) const;
    void press(const QPoint& global) const;
    void release(const QPoint& global) const;
    void click(const QPoint& global) const;
    // Pressed at `from`, moved in `steps` steps to `to`, released there.
    void drag(const QPoint& from, const QPoint& to, int steps) const;
    void typeText(const QString& text) const;
    void key(const QString& keys) const;

    // The whole screen, or null on failure.
    QImage grabScreen() const;
    QImage grab(const QRect& area) const;

    // Polls `done` every `pollMs` until it holds, `timeoutMs` has passed or
    // the program of a started driver has ended.
    static bool waitUntil(const std::function<bool()>& done, int timeoutMs, int pollMs = 200);
    // Waits (bounded) until two screenshots of the area a moment apart are
    // the same: popups slide and fade in, and a tap on one still moving
    // lands elsewhere on it.
    bool settle(const QRect& area) const;

    // --- the operator's steps; `main` is the main window as last seen.

    // The intro is over when the window covers the screen from its top-left
    // corner, the window bar's quit button is drawn at its top right and the
    // effect column shows its first icon.
    bool waitForIntroEnd(const ProgramLayout& layout, int timeoutMs);
    // The main window's picture.
    QImage grabMain() const { return grab(m_main.geometry); }
    QPoint global(const QPoint& local) const { return m_main.geometry.topLeft() + local; }
    const sWindow& main() const { return m_main; }
    bool refreshMain() { return mainWindow(m_main); }
    // Settings button, "Open a show" in the menu, the path typed into the
    // file dialog. False with the step that failed in `why`.
    bool openShowThroughMenu(const ProgramLayout& layout, const QString& imageFolder, const QString& path,
                             QString& why);
    // A window that was not among `before`, at least `minimumWidth` wide.
    bool newWindow(const QSet<QString>& before, sWindow& out, int minimumWidth) const;
    QSet<QString> windowIds() const;

private:
    QProcess* m_process = nullptr;
    QString m_logPath;
    mutable bool m_endTold = false;
    sWindow m_main;
};
