#include "ShowFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <QTextStream>
#include <QXmlStreamReader>

#include "ShowWriter.h"

const char* const ShowFile::RootTag = "lumaTile";
const char* const ShowFile::VersionAttribute = "Version";

namespace {

const int VersionParts = 4;
const int DecimalBase = 10;

} // namespace

ShowFile::ShowFile(Client* client) : m_client(client) {}

bool ShowFile::begin(const VersionNumber& version)
{
    m_document = QDomDocument();
    m_root = m_document.createElement(QString::fromLatin1(RootTag));
    m_root.setAttribute(QString::fromLatin1(VersionAttribute), version.toString());
    const QDomNode appended = m_document.appendChild(m_root);
    return !appended.isNull();
}

QByteArray ShowFile::toBytes() const
{
    return ShowWriter::toBytes(m_document, Indent);
}

bool ShowFile::write(const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!ShowWriter::write(m_document, file, Indent)) {
        file.cancelWriting();
        return false;
    }
    // Renames over the old file only when everything reached the disk.
    return file.commit();
}

bool ShowFile::reset()
{
    m_clipMap.clear();
    m_version.clear();
    return true;
}

namespace {

// A show nests about six elements deep; the bound leaves room for more
// without letting a file from elsewhere reach the document parser, which
// recurses once per level (and so does tearing the document down).
const int MaxElementDepth = 64;

// Walks the bytes without recursion. A file the walk cannot read is refused
// here too: it would not be a show, and the parser must never meet a depth
// this walk did not see.
bool nestedWithinBound(const QByteArray& bytes)
{
    QXmlStreamReader reader(bytes);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth > MaxElementDepth)
                return false;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    return !reader.hasError();
}

} // namespace

bool ShowFile::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    file.close();
    if (!nestedWithinBound(bytes))
        return false;
    if (!m_document.setContent(bytes, false))
        return false;
    m_root = m_document.firstChildElement(QString::fromLatin1(RootTag));
    if (m_root.isNull())
        return false;

    const QStringList parts = m_root.attribute(QString::fromLatin1(VersionAttribute)).split(QLatin1Char('.'));
    quint16 fields[VersionParts] = {m_version.major(), m_version.minor(), m_version.build(), m_version.revision()};
    for (int i = 0; i < VersionParts; ++i) {
        if (parts.size() > i) {
            bool ok = false;
            const quint16 value = parts.at(i).toUShort(&ok, DecimalBase);
            fields[i] = ok ? value : 0;
        }
    }
    m_version.set(fields[0], fields[1], fields[2], fields[3]);
    return true;
}

QDomDocument& ShowFile::document()
{
    return m_document;
}

QDomElement ShowFile::root() const
{
    return m_root;
}

const VersionNumber& ShowFile::version() const
{
    return m_version;
}

bool ShowFile::pluginName(int index, QString& name)
{
    return m_client && m_client->pluginName(index, name);
}

bool ShowFile::pluginIndex(const QString& name, int& index)
{
    return m_client && m_client->pluginIndex(name, index);
}

void ShowFile::mapClipId(uint32_t stored, uint32_t given)
{
    m_clipMap.emplace(stored, given);
}

bool ShowFile::lookupClipId(uint32_t stored, uint32_t& given) const
{
    const auto it = m_clipMap.find(stored);
    if (it == m_clipMap.end())
        return false;
    given = it->second;
    return true;
}
