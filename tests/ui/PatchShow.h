#pragma once

// A show file holding only a rig patch, written the way the program writes
// its own: RGB lamps of three slots on a pixel grid, row by row, filled into
// the given universes in order, `lampsPerUniverse` lamps to each.

#include <QFile>
#include <QString>
#include <QTextStream>

#include <cstdint>
#include <vector>

namespace PatchShow {

inline bool write(const QString& path, int width, int height, int priority,
                  const std::vector<std::uint16_t>& universes, int lampsPerUniverse)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out << "<lumaTile Version=\"1.0.0.0\">\n";
    out << "    <RigInput Universe=\"0\" Port=\"0\" Layers=\"1\"/>\n";
    out << "    <RigOutput>\n";
    out << "        <Patch Priority=\"" << priority << "\" Width=\"" << width << "\" Height=\"" << height
        << "\">\n";
    out << "            <Universes>\n";
    const int pixels = width * height;
    int pixel = 0;
    for (std::uint16_t universe : universes) {
        out << "                <Universe Id=\"" << universe << "\">\n                    <Lamps>\n";
        for (int lamp = 0; lamp < lampsPerUniverse && pixel < pixels; ++lamp, ++pixel)
            out << "                        <Lamp Port=\"" << lamp * 3 << "\" Mode=\"RGB\" Index=\"" << pixel * 3
                << "\" Footprint=\"3\"/>\n";
        out << "                    </Lamps>\n                </Universe>\n";
    }
    out << "            </Universes>\n        </Patch>\n    </RigOutput>\n</lumaTile>\n";
    out.flush();
    return file.error() == QFile::NoError;
}

} // namespace PatchShow
