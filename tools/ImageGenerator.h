#pragma once

#include <QImage>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

// Paints the program's images from a manifest (tools/images.manifest): each
// line names the file to write, the kind of picture, its size and the kind's
// arguments. The output does not depend on the machine beyond Qt's painting.
class ImageGenerator
{
public:
    // Paints `image` (already sized, transparent) from the line's arguments;
    // false when the arguments do not fit the kind.
    using Painter = std::function<bool(QImage& image, const QStringList& args)>;

    ImageGenerator();

    // Writes every image of the manifest under outputRoot. Stops at the first
    // bad line or failed write and says why in error().
    bool generate(const QString& manifestPath, const QString& outputRoot);
    // One manifest line (no comment, not blank).
    bool generateLine(const QString& line, const QString& outputRoot);
    QString error() const { return m_error; }
    // Adds (or replaces) the painter of one kind.
    void addPainter(const QString& kind, Painter painter) { m_painters.insert(kind, std::move(painter)); }
    int written() const { return m_written; }

private:
    QMap<QString, Painter> m_painters;
    QString m_error;
    int m_written = 0;
};
