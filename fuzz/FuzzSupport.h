#pragma once

// What the engine-level fuzz targets share: a private scratch folder (which
// is also the settings folder, so no target touches the user's settings), a
// GUI application on the offscreen platform (the plug-ins paint pictures),
// a stage stand-in without OpenGL, and file helpers.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QString>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "OffscreenStage.h"

namespace fuzzsupport
{
// Made once per process, in memory where the machine has it.
inline const QString& scratch()
{
    static const QString folder = [] {
        struct stat shm;
        std::string pattern = (stat("/dev/shm", &shm) == 0 && S_ISDIR(shm.st_mode)) ? "/dev/shm" : "/tmp";
        pattern += "/luma-fuzz.XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!mkdtemp(name.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        setenv("XDG_CONFIG_HOME", name.data(), 1);
        static std::string made;
        made = name.data();
        std::atexit([] { std::filesystem::remove_all(made); });
        return QString::fromLocal8Bit(name.data());
    }();
    return folder;
}

inline QString scratchFile(const char* name)
{
    return QDir(scratch()).absoluteFilePath(QString::fromLatin1(name));
}

inline void startGui()
{
    static int argc = 1;
    static char name[] = "luma-fuzz";
    static char* argv[] = {name, nullptr};
    scratch();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!QGuiApplication::instance())
        new QGuiApplication(argc, argv);
}

inline bool writeFile(const QString& path, const uint8_t* data, size_t size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size);
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

[[noreturn]] inline void fault(const char* what, const QByteArray& a = QByteArray(),
                               const QByteArray& b = QByteArray())
{
    std::fprintf(stderr, "%s\n", what);
    if (!a.isEmpty())
        std::fprintf(stderr, "--- first:\n%s\n", a.constData());
    if (!b.isEmpty())
        std::fprintf(stderr, "--- second:\n%s\n", b.constData());
    std::abort();
}
} // namespace fuzzsupport
