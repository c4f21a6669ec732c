/*
 * Runs one program as a child process and acts on it through a short-lived tool process for each
 * pointer move, key press, window query and screenshot. start() enters the driver in a shared set
 * and stop() takes it out; the static waitUntil() goes through that set and gives up once one of
 * those programs has ended. New windows are found by comparing the ids noted before a click with
 * those seen after it. Window positions come from m_main, so refreshMain() or waitForIntroEnd()
 * must have succeeded before the menu steps are used.
 */
#include "ProgramDriver.h"

#include "ProgramLayout.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

namespace {

// Bounds each single tool run and also the start of the program itself.
constexpr int ToolTimeoutMs = 30000;
// Used twice in stop(), after terminate and again after kill, so stopping can take up to 20 s.
constexpr int StopTimeoutMs = 10000;
// Slept after every button change and every step of a drag: one of 8 steps pauses 10 times, 300
// ms, besides the tool runs.
constexpr int PressPauseMs = 30;
constexpr int StepTimeoutMs = 30000;
// The settings menu's frame margin above its content.
constexpr int MenuFrameMargin = 9;
// "Open a show" is the seventh of the menu's eight stacked buttons.
constexpr int OpenShowRow = 6;
// Narrower new windows are not taken for the file dialog; the menu has its own, lower bound.
constexpr int MinimumDialogWidth = 200;
constexpr int MinimumMenuWidth = 20;
// A search that meets a window going away while it reads it fails at once:
// it is asked again for this long.
constexpr int SearchTimeoutMs = 10000;
constexpr int SearchPauseMs = 200;
// Popups slide and fade in, and a loaded machine draws them slowly: a window
// is at rest once two screenshots this far apart are the same.
constexpr int SettlePauseMs = 250;
constexpr int SettleTimeoutMs = 10000;

// Near-black counts as dark too: (7, 7, 7) is dark, (8, 0, 0) is not.
bool isDark(const QColor& c)
{
    return c.red() < 8 && c.green() < 8 && c.blue() < 8;
}

// Blocks until the tool ends. `raw` receives the bytes untouched, which a PNG needs: decoding and
// trimming them as text would spoil it.
QString run(const QString& tool, const QStringList& arguments, bool* ok, QByteArray* raw = nullptr)
{
    QProcess process;
    process.start(tool, arguments);
    // The exit status and code mean something only once the tool has finished, hence the order. A
    // tool that overruns is killed when `process` is destroyed.
    bool fine = process.waitForFinished(ToolTimeoutMs) && process.exitStatus() == QProcess::NormalExit &&
                process.exitCode() == 0;
    const QByteArray out = process.readAllStandardOutput();
    if (raw)
        *raw = out;
    if (ok)
        *ok = fine;
    return QString::fromLocal8Bit(out).trimmed();
}

QString point(int v)
{
    return QString::number(v);
}

// The drivers whose program runs until they stop it: waitUntil is static,
// and what it waits for comes from one of these programs.
std::set<const ProgramDriver*>& startedDrivers()
{
    static std::set<const ProgramDriver*> drivers;
    return drivers;
}

QByteArray fileText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("(none)\n");
    const QByteArray text = file.readAll();
    return text.isEmpty() ? QByteArrayLiteral("(empty)\n") : text;
}

} // namespace

// Besides ending the program, this removes the driver from the shared set, which would otherwise
// keep a dangling pointer.
ProgramDriver::~ProgramDriver()
{
    stop();
}

bool ProgramDriver::start(const QString& program, const QString& logPath)
{
    // Ends and frees an earlier program before its pointer is overwritten.
    stop();
    m_process = new QProcess();
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->setStandardOutputFile(logPath);
    m_logPath = logPath;
    m_endTold = false;
    m_process->start(program, QStringList());
    if (!m_process->waitForStarted(ToolTimeoutMs))
        return false;
    // Only a program that did start is entered. After a failed start hasEnded() stays false, and
    // the process object is kept until the next stop().
    startedDrivers().insert(this);
    return true;
}

void ProgramDriver::stop()
{
    // Done before the program is ended, so that hasEnded() does not report a wanted end as an
    // unbidden one.
    startedDrivers().erase(this);
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(StopTimeoutMs)) {
            m_process->kill();
            m_process->waitForFinished(StopTimeoutMs);
        }
    }
    delete m_process;
    m_process = nullptr;
}

bool ProgramDriver::isRunning() const
{
    // Without an event loop QProcess learns of the end only inside a wait:
    // a wait of no time collects it.
    return m_process && m_process->state() == QProcess::Running && !m_process->waitForFinished(0);
}

bool ProgramDriver::hasEnded() const
{
    // A driver in the set has a process object, so m_process can be used without a check from here
    // on.
    if (!startedDrivers().count(this) || isRunning())
        return false;
    if (!m_endTold) {
        m_endTold = true;
        // After a crash the exit code is read as the signal's number: 11 gives "ended on signal
        // 11" with the signal's name.
        const QString how = m_process->exitStatus() == QProcess::CrashExit
                                ? QStringLiteral("ended on signal %1 (%2)")
                                      .arg(m_process->exitCode())
                                      .arg(QString::fromLocal8Bit(::strsignal(m_process->exitCode())))
                                : QStringLiteral("ended with exit status %1").arg(m_process->exitCode());
        const QString xlog = QDir(qEnvironmentVariable("LUMA_TEST_SCRATCH")).filePath(QStringLiteral("xvfb.log"));
        std::fprintf(stderr, "the program %s\n--- the program's output (%s)\n%s--- the X server's log (%s)\n%s---\n",
                     qPrintable(how), qPrintable(m_logPath), fileText(m_logPath).constData(), qPrintable(xlog),
                     fileText(xlog).constData());
        std::fflush(stderr);
    }
    return true;
}

qint64 ProgramDriver::pid() const
{
    return m_process ? m_process->processId() : 0;
}

QString ProgramDriver::xdo(const QStringList& arguments, bool* ok) const
{
    return run(QStringLiteral("xdotool"), arguments, ok);
}

QList<ProgramDriver::sWindow> ProgramDriver::windows() const
{
    QList<sWindow> found;
    if (!isRunning())
        return found;
    QStringList ids;
    QElapsedTimer searching;
    searching.start();
    // Searches at least once, then every 200 ms while the search fails, until the 10 s are over or
    // the program ends. An empty list can therefore also mean a failed search.
    while (isRunning()) {
        bool ok = false;
        ids = xdo({"search", "--maxdepth", "1", "--onlyvisible", "--pid", QString::number(pid())}, &ok)
                  .split('\n', Qt::SkipEmptyParts);
        if (ok || searching.elapsed() > SearchTimeoutMs)
            break;
        QThread::msleep(SearchPauseMs);
    }
    for (const QString& id : ids) {
        sWindow window{id, QRect()};
        // A window that closed after the search has no geometry any more and is left out.
        if (geometryOf(id, window.geometry))
            found.append(window);
    }
    return found;
}

bool ProgramDriver::geometryOf(const QString& id, QRect& geometry) const
{
    bool ok = false;
    const QStringList lines = xdo({"getwindowgeometry", "--shell", id}, &ok).split('\n');
    if (!ok)
        return false;
    int x = 0, y = 0, w = 0, h = 0;
    // Each line has the form KEY=value. Other keys are passed over, and a missing one leaves its
    // value at 0.
    for (const QString& line : lines) {
        const QString key = line.section('=', 0, 0);
        const int value = line.section('=', 1).toInt();
        if (key == QLatin1String("X"))
            x = value;
        else if (key == QLatin1String("Y"))
            y = value;
        else if (key == QLatin1String("WIDTH"))
            w = value;
        else if (key == QLatin1String("HEIGHT"))
            h = value;
    }
    geometry = QRect(x, y, w, h);
    return true;
}

bool ProgramDriver::mainWindow(sWindow& out) const
{
    const QList<sWindow> all = windows();
    if (all.isEmpty())
        return false;
    // Compares areas, in 64 bits so that the product cannot overflow an int.
    out = *std::max_element(all.begin(), all.end(), [](const sWindow& a, const sWindow& b) {
        return qint64(a.geometry.width()) * a.geometry.height() < qint64(b.geometry.width()) * b.geometry.height();
    });
    return true;
}

void ProgramDriver::moveTo(const QPoint& p) const
{
    // With --sync the tool returns only once the pointer has moved, so a button pressed next goes
    // down at `p`.
    xdo({"mousemove", "--sync", point(p.x()), point(p.y())});
}

void ProgramDriver::press(const QPoint& p) const
{
    moveTo(p);
    xdo({"mousedown", "1"});
    QThread::msleep(PressPauseMs);
}

void ProgramDriver::release(const QPoint& p) const
{
    moveTo(p);
    xdo({"mouseup", "1"});
    QThread::msleep(PressPauseMs);
}

void ProgramDriver::click(const QPoint& p) const
{
    press(p);
    release(p);
}

void ProgramDriver::drag(const QPoint& from, const QPoint& to, int steps) const
{
    press(from);
    for (int i = 1; i <= steps; ++i) {
        // Multiplied before dividing, so rounding does not add up: 100 px in 8 steps puts step 3
        // at 38 (37.5 rounded), and the last step is exactly `to`.
        const QPoint at = from + (to - from) * i / steps;
        moveTo(at);
        QThread::msleep(PressPauseMs);
    }
    release(to);
}

void ProgramDriver::typeText(const QString& text) const
{
    xdo({"type", "--delay", "20", text});
}

void ProgramDriver::key(const QString& keys) const
{
    xdo({"key", keys});
}

QImage ProgramDriver::grabScreen() const
{
    bool ok = false;
    QByteArray png;
    run(QStringLiteral("import"), {"-window", "root", "png:-"}, &ok, &png);
    QImage image;
    if (ok)
        image.loadFromData(png, "PNG");
    // One fixed pixel format for all screenshots, as settle() compares them; a null image stays
    // null.
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage ProgramDriver::grab(const QRect& area) const
{
    const QImage screen = grabScreen();
    return screen.isNull() ? screen : screen.copy(area);
}

bool ProgramDriver::waitUntil(const std::function<bool()>& done, int timeoutMs, int pollMs)
{
    QElapsedTimer timer;
    timer.start();
    while (true) {
        // Asked before the time and the program are looked at, so a condition that already holds
        // counts even with a timeout of 0 or a program that has just ended.
        if (done())
            return true;
        if (timer.elapsed() > timeoutMs)
            return false;
        for (const ProgramDriver* driver : startedDrivers())
            if (driver->hasEnded())
                return false;
        QThread::msleep(std::max(1, pollMs));
    }
}

bool ProgramDriver::settle(const QRect& area) const
{
    QImage last;
    QElapsedTimer settling;
    settling.start();
    while (settling.elapsed() < SettleTimeoutMs && !hasEnded()) {
        const QImage now = grab(area);
        // A failed screenshot never counts as rest, and as it also replaces `last`, two good ones
        // in a row are needed after it.
        if (!now.isNull() && now == last)
            return true;
        last = now;
        QThread::msleep(SettlePauseMs);
    }
    return false;
}

bool ProgramDriver::waitForIntroEnd(const ProgramLayout& layout, int timeoutMs)
{
    const QImage first = grabScreen();
    if (first.isNull())
        return false;
    const QSize screen = first.size();
    // The X server may report the grown size before the new place: the
    // window counts as grown once it sits at the screen's corner as well.
    return waitUntil(
        [&] {
            // The size and place are checked first because the pixel positions below are worked
            // out for a window that fills the screen.
            if (!refreshMain() || m_main.geometry != QRect(QPoint(0, 0), screen))
                return false;
            const QImage shot = grabMain();
            // On a screen 1920 wide this covers x 1886 to 1917; only its middle row is read, and
            // one lit pixel there is enough.
            const QRect quit(screen.width() - 2 - 32, 2, 32, layout.barHeight);
            int lit = 0;
            for (int x = quit.left(); x <= quit.right(); ++x)
                lit += isDark(shot.pixelColor(x, quit.center().y())) ? 0 : 1;
            return lit > 0 && !isDark(shot.pixelColor(layout.effectItem(screen, 0).center()));
        },
        timeoutMs, 500);
}

bool ProgramDriver::newWindow(const QSet<QString>& before, sWindow& out, int minimumWidth) const
{
    for (const sWindow& w : windows()) {
        // The main window is left out by its id as well, even if `before` lacks it.
        if (!before.contains(w.id) && w.id != m_main.id && w.geometry.width() >= minimumWidth) {
            out = w;
            return true;
        }
    }
    return false;
}

QSet<QString> ProgramDriver::windowIds() const
{
    QSet<QString> ids;
    for (const sWindow& w : windows())
        ids.insert(w.id);
    return ids;
}

bool ProgramDriver::openShowThroughMenu(const ProgramLayout& layout, const QString& imageFolder,
                                        const QString& path, QString& why)
{
    settle(QRect(global(layout.settings().topLeft()), layout.settings().size()));
    // Noted before the click: a menu that opened quickly would otherwise count as an old window.
    QSet<QString> before = windowIds();
    click(global(layout.settings().center()));
    sWindow menu;
    if (!waitUntil([&] { return newWindow(before, menu, MinimumMenuWidth); }, StepTimeoutMs)) {
        why = QStringLiteral("the settings menu did not open");
        return false;
    }
    // Tapped where the menu has come to rest, not where it was first seen.
    settle(menu.geometry);
    if (!geometryOf(menu.id, menu.geometry)) {
        why = QStringLiteral("the settings menu closed before its row was tapped");
        return false;
    }
    // Each row is as high as this icon. With a height of 50 the tap lands 9 + 6 * 50 + 25 = 334 px
    // below the menu's top.
    const int row = QImage(QDir(imageFolder).filePath(QStringLiteral("IconOpenFile.png"))).height();
    // Noted again with the menu open, so that the menu itself is not taken for the dialog.
    before = windowIds();
    click(QPoint(menu.geometry.center().x(),
                 menu.geometry.top() + MenuFrameMargin + OpenShowRow * row + row / 2));
    sWindow dialog;
    if (!waitUntil([&] { return newWindow(before, dialog, MinimumDialogWidth); }, StepTimeoutMs)) {
        why = QStringLiteral("the file dialog did not open");
        return false;
    }
    settle(dialog.geometry);
    // Typed text goes to the window with the keyboard focus, so the dialog must have it before the
    // path is typed.
    xdo({"windowfocus", "--sync", dialog.id});
    typeText(path);
    key(QStringLiteral("Return"));
    if (!waitUntil([&] { return !windowIds().contains(dialog.id); }, StepTimeoutMs)) {
        why = QStringLiteral("the file dialog did not close");
        return false;
    }
    return true;
}
