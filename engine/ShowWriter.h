#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QIODevice>
#include <QStringList>

// Serialises a show document in QDom's own text form (UTF-8, the same
// indentation, escaping and empty-element form), except that each element's
// attributes come out in the order the show format lists them for that
// element, and any others after them sorted by name. QDom itself writes
// attributes in the order of a hash, which changes with the process's hash
// seed, so the same show would not always give the same bytes.
class ShowWriter
{
public:
    // Streams the document to the device in pieces, so the whole file never
    // sits in memory beside the document. False when the device refused a
    // write.
    static bool write(const QDomDocument& document, QIODevice& device, int indent);
    static QByteArray toBytes(const QDomDocument& document, int indent);
    // The names of the element's attributes in the order they are written.
    static QStringList attributeOrder(const QDomElement& element);
};
