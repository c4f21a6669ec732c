#pragma once

// Plug-in folders laid out for a test from libraries the build made, and the
// log into which the recording test library writes every call it gets.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

namespace PluginFolder {

// The recording library appends one line per call to the file this names.
constexpr const char* RecordingLogVariable = "LUMA_RECORDING_LOG";
// While this is set, the recording library refuses every instance (createData
// returns null), as a library without memory for one does.
constexpr const char* RecordingRefuseVariable = "LUMA_RECORDING_REFUSE";

// Copies `library` into `dir` as `fileName`.
inline ::testing::AssertionResult install(const char* library, const QDir& dir, const QString& fileName)
{
    const QString target = dir.absoluteFilePath(fileName);
    if (QFile::copy(QString::fromLocal8Bit(library), target))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << library << " could not be copied to " << target.toStdString();
}

inline void useRecordingLog(const QString& path)
{
    qputenv(RecordingLogVariable, QFile::encodeName(path));
}

// The lines logged since the last take; the log starts afresh.
inline QStringList takeRecordingLog(const QString& path)
{
    QFile file(path);
    QStringList lines;
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        file.close();
        file.remove();
    }
    return lines;
}

} // namespace PluginFolder
