/*
 * Turns a QDom tree into bytes by walking it depth first, gathering the text in one buffer and
 * handing that buffer to the device whenever it has grown large enough. Writing and
 * attributeOrder() both go through orderedAttributes(), which sorts by a fixed rank table and then
 * by name, so the result does not depend on hash order. The device must already be open for
 * writing and is not closed here. A refused write is remembered while the walk goes on and is
 * reported at the end by finish().
 */
#include "ShowWriter.h"

#include <QBuffer>
#include <QDomNamedNodeMap>
#include <QHash>
#include <QTextStream>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// Elements with more than one attribute, each with its attributes in the
// order the show format gives them. Elements of one attribute need no entry.
struct sElementOrder
{
    const char* element;
    std::vector<const char*> attributes;
};

// A new attribute of a listed element belongs here at its place in the order. Without an entry it
// is still written, but behind the listed ones and sorted by name.
const sElementOrder ElementOrders[] = {
    {"Transform", {"ScaleX", "ScaleY", "TranslateX", "TranslateY", "Rotate"}},
    {"OffscreenTexture", {"Width", "Height"}},
    {"Clip", {"Id", "Duration", "Color"}},
    {"TouchEvent", {"Timestamp", "Id", "State", "X", "Y"}},
    {"SliderEvent", {"Timestamp", "Mode", "Percent"}},
    {"StartColorEvent", {"Timestamp", "Color"}},
    {"EndColorEvent", {"Timestamp", "Color"}},
    {"PluginEvent", {"Timestamp", "Plugin"}},
    {"Segment", {"Mode", "ClipId", "Plugin", "Offset", "Duration"}},
    {"Gradient", {"Start", "End"}},
    {"RigInput", {"Universe", "Port", "Layers"}},
    {"Patch", {"Priority", "Width", "Height"}},
    {"Lamp", {"Port", "Mode", "Index", "Footprint"}},
};

using RankTable = QHash<QString, QHash<QString, int>>;

const RankTable& rankTable()
{
    // Built on the first call and only read afterwards.
    static const RankTable table = [] {
        RankTable ranks;
        for (const sElementOrder& order : ElementOrders) {
            QHash<QString, int>& element = ranks[QString::fromLatin1(order.element)];
            // The place in the list becomes the rank: for "Clip", Id gets 0, Duration 1 and Color
            // 2.
            for (size_t i = 0; i < order.attributes.size(); ++i)
                element.insert(QString::fromLatin1(order.attributes[i]), static_cast<int>(i));
        }
        return ranks;
    }();
    return table;
}

struct sAttribute
{
    int rank;
    QString name;
    QString value;
};

// Attributes in writing order: listed ones by their place, the rest after
// them by name.
std::vector<sAttribute> orderedAttributes(const QDomElement& element)
{
    const QDomNamedNodeMap map = element.attributes();
    const int count = map.count();
    std::vector<sAttribute> attributes;
    attributes.reserve(static_cast<size_t>(count));
    const RankTable& table = rankTable();
    const auto ranks = table.constFind(element.tagName());
    for (int i = 0; i < count; ++i) {
        const QDomNode attribute = map.item(i);
        // INT_MAX sorts behind every listed rank, and the entry keeps it when the element has no
        // row in the table.
        sAttribute entry{INT_MAX, attribute.nodeName(), attribute.nodeValue()};
        if (ranks != table.constEnd())
            entry.rank = ranks->value(entry.name, INT_MAX);
        attributes.push_back(std::move(entry));
    }
    std::sort(attributes.begin(), attributes.end(), [](const sAttribute& a, const sAttribute& b) {
        // Names are unique within an element, so a tie on INT_MAX is settled by name and the order
        // is fully determined, although std::sort is not stable.
        return a.rank != b.rank ? a.rank < b.rank : a.name < b.name;
    });
    return attributes;
}

// QDom's escaping: "<" and "&" always, ">" only where it would close a
// CDATA end; in attribute values also the quote and the whitespace
// characters a parser would otherwise normalise away; in text the carriage
// return, which a parser would turn into a line feed.
void appendEscaped(QByteArray& out, const QString& text, bool attribute)
{
    const int length = text.size();
    // Start of the run not yet copied. For "a<b" the "<" at 1 flushes "a", adds the replacement
    // and moves this to 2; the last flush adds "b".
    int plainFrom = 0;
    const auto flushPlain = [&](int upTo) {
        // Converting whole runs keeps surrogate pairs together; encoding one QChar at a time would
        // break characters outside the basic plane.
        if (upTo > plainFrom)
            out += text.midRef(plainFrom, upTo - plainFrom).toUtf8();
    };
    for (int i = 0; i < length; ++i) {
        const QChar c = text.at(i);
        const char* replacement = nullptr;
        if (c == QLatin1Char('<'))
            replacement = "&lt;";
        else if (c == QLatin1Char('&'))
            replacement = "&amp;";
        else if (c == QLatin1Char('>') && i >= 2 && text.at(i - 1) == QLatin1Char(']') &&
                 text.at(i - 2) == QLatin1Char(']'))
            replacement = "&gt;";
        else if (c == QChar(0xD))
            replacement = "&#xd;";
        else if (attribute && c == QLatin1Char('"'))
            replacement = "&quot;";
        else if (attribute && c == QChar(0xA))
            replacement = "&#xa;";
        else if (attribute && c == QChar(0x9))
            replacement = "&#x9;";
        if (replacement) {
            flushPlain(i);
            out += replacement;
            plainFrom = i + 1;
        }
    }
    flushPlain(length);
}

// Call node() for each top-level node in document order and then finish() once; output below the
// spill size reaches the device only through finish().
class Serialiser
{
public:
    Serialiser(QIODevice& device, int indent) : m_device(device), m_indent(indent) {}

    void node(const QDomNode& node, int depth)
    {
        // CDATA also answers true to isText(), so it has to be excluded by name to reach foreign()
        // instead of being escaped.
        if (node.isElement())
            element(node.toElement(), depth);
        else if (node.isText() && !node.isCDATASection())
            appendEscaped(m_buffer, node.nodeValue(), false);
        else
            foreign(node);
        // Nested nodes pass here too, so a large element is drained while its children are being
        // written, not just after its end tag.
        spill();
    }

    bool finish()
    {
        if (!m_buffer.isEmpty())
            put();
        return m_ok;
    }

private:
    // Written out once this much has gathered.
    static const int SpillBytes = 1 << 20;

    void element(const QDomElement& element, int depth)
    {
        // Whitespace beside text would become part of that text on reading, so it is left out on
        // that side. A null sibling is not text, so a first child is indented.
        if (!isText(element.previousSibling()))
            indentation(depth);
        const QByteArray name = element.tagName().toUtf8();
        m_buffer += '<';
        m_buffer += name;
        for (const sAttribute& attribute : orderedAttributes(element)) {
            m_buffer += ' ';
            m_buffer += attribute.name.toUtf8();
            m_buffer += "=\"";
            appendEscaped(m_buffer, attribute.value, true);
            m_buffer += '"';
        }
        const QDomNode first = element.firstChild();
        if (first.isNull()) {
            m_buffer += "/>";
        } else {
            m_buffer += '>';
            if (!isText(first))
                newLine();
            // Recurses through node(), so the call depth follows the nesting of the document.
            for (QDomNode child = first; !child.isNull(); child = child.nextSibling())
                node(child, depth + 1);
            if (!isText(element.lastChild()))
                indentation(depth);
            m_buffer += "</";
            m_buffer += name;
            m_buffer += '>';
        }
        if (!isText(element.nextSibling()))
            newLine();
    }

    // Kinds a show never holds (comments, CDATA, processing instructions)
    // keep QDom's own form.
    void foreign(const QDomNode& node)
    {
        QString text;
        QTextStream stream(&text);
        // Saved to a string and then appended, so that it lands behind the text already gathered;
        // saving straight to the device would put it ahead of that text.
        node.save(stream, m_indent);
        stream.flush();
        m_buffer += text.toUtf8();
    }

    // As QDom decides where a line break goes: CDATA counts as text.
    static bool isText(const QDomNode& node) { return node.isText(); }

    void indentation(int depth)
    {
        if (m_indent > 0)
            m_buffer.append(depth * m_indent, ' ');
    }

    void newLine()
    {
        // As in QDom, -1 means no added whitespace at all, while 0 still gives line breaks but no
        // indentation.
        if (m_indent != -1)
            m_buffer += '\n';
    }

    void spill()
    {
        if (m_buffer.size() >= SpillBytes)
            put();
    }

    void put()
    {
        // A short write counts as a failure as well. After the first one nothing more is sent, so
        // no later piece follows a gap.
        if (m_ok && m_device.write(m_buffer) != m_buffer.size())
            m_ok = false;
        // Emptied even after a failure, so the buffer does not keep growing during the rest of the
        // walk.
        m_buffer.resize(0);
    }

    QIODevice& m_device;
    const int m_indent;
    QByteArray m_buffer;
    bool m_ok = true;
};

} // namespace

bool ShowWriter::write(const QDomDocument& document, QIODevice& device, int indent)
{
    Serialiser serialiser(device, indent);
    // The XML declaration, which QDom keeps as a processing instruction, and the root element are
    // siblings here, both at depth 0.
    for (QDomNode child = document.firstChild(); !child.isNull(); child = child.nextSibling())
        serialiser.node(child, 0);
    return serialiser.finish();
}

QByteArray ShowWriter::toBytes(const QDomDocument& document, int indent)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Uses the same path as any other device, so the bytes match what write() would store in a
    // file.
    write(document, buffer, indent);
    return bytes;
}

QStringList ShowWriter::attributeOrder(const QDomElement& element)
{
    QStringList names;
    for (const sAttribute& attribute : orderedAttributes(element))
        names << attribute.name;
    return names;
}
