// The show document: its root and version, reading what is not a show, the
// text a save writes, and saves that fail without harming the file already
// there.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <csignal>
#include <sys/resource.h>

#include "ShowFile.h"
#include "ShowWriter.h"
#include "VersionNumber.h"

namespace {

// A file that cannot be opened gives a marker rather than an empty array, so a comparison can tell
// it from a file that exists but holds nothing.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// WriteOnly truncates, so a table test can write in.xml again and again with nothing left of the
// longer case before it.
bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A root holding `levels` elements, each inside the one before: the deepest
// lies levels + 1 deep. Left open when `closed` is false, as a file cut short.
QByteArray nested(int levels, bool closed)
{
    // The root is the first level, so nested(63, true) is 64 levels deep and nested(64, true) is
    // 65.
    QByteArray bytes("<lumaTile Version=\"1.0.0.0\">");
    for (int i = 0; i < levels; ++i)
        bytes += "<Clips>";
    if (closed) {
        for (int i = 0; i < levels; ++i)
            bytes += "</Clips>";
        bytes += "</lumaTile>";
    }
    return bytes;
}

// Each test gets a fixture of its own, and with it an empty folder that is removed when the
// fixture goes; no test sees another's files.
class ShowFileTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running without a folder to write in.
    void SetUp() override { ASSERT_TRUE(scratch.isValid()); }
    QString path(const char* name) const { return QDir(scratch.path()).absoluteFilePath(QString::fromLatin1(name)); }

    QTemporaryDir scratch;
};

TEST_F(ShowFileTest, BeginWritesTheRootWithTheProgramsVersionIndentedByFour)
{
    ShowFile file(nullptr);
    ASSERT_TRUE(file.begin(VersionNumber(1, 2, 3, 4)));
    QDomElement child = file.document().createElement(QStringLiteral("FX"));
    file.root().appendChild(child);
    ASSERT_TRUE(file.write(path("show.xml")));
    // The save has no XML declaration, puts a child of the root four spaces in, closes an empty
    // element in its own tag and ends with a newline.
    EXPECT_EQ(readAll(path("show.xml")), QByteArray("<lumaTile Version=\"1.2.3.4\">\n    <FX/>\n</lumaTile>\n"));
    // Beginning does not touch the version read from a file.
    EXPECT_EQ(file.version().toString(), QStringLiteral("0.0.0.0"));
}

// Where the order of attributes cannot differ (one per element), a save is
// QDom's own text: the same escaping, indentation, empty elements and text.
TEST_F(ShowFileTest, ASaveIsQDomsOwnTextApartFromAttributeOrder)
{
    ShowFile file(nullptr);
    ASSERT_TRUE(file.begin(VersionNumber(1, 0, 0, 0)));
    QDomDocument& document = file.document();
    QDomElement root = file.root();
    // Each value strains the escaping differently: markup characters and both quotes, the end mark
    // of a CDATA section, white space that a parser would turn into plain spaces if it stood raw
    // in an attribute, characters beyond ASCII, and a null string.
    const QStringList values{QStringLiteral("plain"), QStringLiteral("a<b>c&d\"e'f"), QStringLiteral("x]]>y"),
                             QStringLiteral("tab\tline\nreturn\r"), QStringLiteral("\u00e9\u4e2d\U0001F600"),
                             QString()};
    QDomElement parent = root;
    // Each E element goes inside the one before, after that one's Empty child: E0 holds Empty and
    // E1, E1 holds Empty and E2. Indentation is thus compared at growing depth and not just below
    // the root.
    for (int i = 0; i < values.size(); ++i) {
        QDomElement element = document.createElement(QStringLiteral("E%1").arg(i));
        element.setAttribute(QStringLiteral("Value"), values.at(i));
        parent.appendChild(element);
        QDomElement empty = document.createElement(QStringLiteral("Empty"));
        element.appendChild(empty);
        parent = element;
    }
    QDomElement texts = document.createElement(QStringLiteral("Texts"));
    root.appendChild(texts);
    // The same values again as text nodes, since text and attribute values are not escaped alike.
    for (const QString& value : values) {
        QDomElement text = document.createElement(QStringLiteral("Text"));
        text.appendChild(document.createTextNode(value));
        texts.appendChild(text);
    }
    // Text on both sides of an element: white space added for indentation would become part of the
    // content here, so the save has to treat it just as QDom does.
    QDomElement mixed = document.createElement(QStringLiteral("Mixed"));
    mixed.appendChild(document.createTextNode(QStringLiteral("before")));
    mixed.appendChild(document.createElement(QStringLiteral("Inner")));
    mixed.appendChild(document.createTextNode(QStringLiteral("after")));
    root.appendChild(mixed);

    QByteArray expected;
    QTextStream stream(&expected);
    // Fixes the expected bytes to UTF-8 whatever the locale: the accented letter takes two bytes,
    // the Chinese character three and the emoji four.
    stream.setCodec("UTF-8");
    document.save(stream, ShowFile::Indent);
    // The stream buffers its text and is still alive at the comparison, so the array is sure to be
    // complete only after a flush.
    stream.flush();
    EXPECT_EQ(file.toBytes().toStdString(), expected.toStdString());
    ASSERT_TRUE(file.write(path("show.xml")));
    EXPECT_EQ(readAll(path("show.xml")), expected);
}

// The elements the show format orders come out in its order whatever order
// they were set in; attributes it does not list follow, by name.
TEST_F(ShowFileTest, AttributesComeOutInTheShowFormatsOrder)
{
    QDomDocument document;
    // A segment's source, ClipId or Plugin, comes between Mode and Offset. In the second Segment
    // row Alpha and Zeta are not listed, so they follow Duration by name; for an element with no
    // order of its own, every attribute goes by name.
    const struct
    {
        const char* element;
        QStringList setInOrder;
        QStringList written;
    } cases[] = {
        {"Transform", {"Rotate", "TranslateY", "TranslateX", "ScaleY", "ScaleX"},
         {"ScaleX", "ScaleY", "TranslateX", "TranslateY", "Rotate"}},
        {"Segment", {"Duration", "Offset", "ClipId", "Mode"}, {"Mode", "ClipId", "Offset", "Duration"}},
        {"Segment", {"Zeta", "Duration", "Alpha", "Plugin", "Offset", "Mode"},
         {"Mode", "Plugin", "Offset", "Duration", "Alpha", "Zeta"}},
        {"TouchEvent", {"Y", "X", "State", "Id", "Timestamp"}, {"Timestamp", "Id", "State", "X", "Y"}},
        {"Lamp", {"Footprint", "Index", "Mode", "Port"}, {"Port", "Mode", "Index", "Footprint"}},
        {"Unlisted", {"Width", "Beta", "Alpha"}, {"Alpha", "Beta", "Width"}},
    };
    for (const auto& c : cases) {
        QDomElement element = document.createElement(QString::fromLatin1(c.element));
        for (const QString& name : c.setInOrder)
            element.setAttribute(name, QStringLiteral("1"));
        EXPECT_EQ(ShowWriter::attributeOrder(element), c.written) << c.element;
    }
}

TEST_F(ShowFileTest, ReadTakesTheVersionPartByPart)
{
    const struct
    {
        const char* root;
        const char* version;
    } cases[] = {
        {"<lumaTile Version=\"1.2.3.4\"/>", "1.2.3.4"},
        {"<lumaTile Version=\"1..2\"/>", "1.0.2.0"},
        {"<lumaTile/>", "0.0.0.0"},
        {"<lumaTile Version=\"x.5.70000\"/>", "0.5.0.0"},
        {"<?xml version=\"1.0\"?><!-- a comment --><lumaTile Version=\"9\"/>", "9.0.0.0"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(writeAll(path("in.xml"), c.root));
        ShowFile file(nullptr);
        EXPECT_TRUE(file.read(path("in.xml"))) << c.root;
        EXPECT_EQ(file.version().toString(), QString::fromLatin1(c.version)) << c.root;
        EXPECT_FALSE(file.root().isNull()) << c.root;
    }
}

TEST_F(ShowFileTest, WhatIsNotAShowReadsAsNothing)
{
    // In the entity case each entity names the one before it ten times: a is 10 characters, b 100,
    // and so on up to i with 1,000,000,000, all from a few hundred bytes of input.
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"not XML", QByteArray("this is no show\x01\xff", 17)},
        {"cut off", QByteArray("<lumaTile Version=\"1.0.0.0\"><Clips>")},
        {"another root", QByteArray("<Show Version=\"1.0.0.0\"/>")},
        {"entities that expand without end",
         QByteArray("<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY a \"aaaaaaaaaa\">"
                    "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                    "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
                    "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"><!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">"
                    "<!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\"><!ENTITY i \"&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;\">]>"
                    "<l>&i;</l>")},
        // The document parser recurses once per level: these must be turned
        // away before it sees them.
        {"nested 100,000 deep, never closed", nested(100000, false)},
        {"nested 100,000 deep and closed", nested(100000, true)},
        {"65 levels deep", nested(64, true)},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(writeAll(path("in.xml"), c.bytes));
        ShowFile file(nullptr);
        EXPECT_FALSE(file.read(path("in.xml"))) << c.name;
        // A refused read must also leave no root behind, so that a caller cannot go on with part
        // of a document.
        EXPECT_TRUE(file.root().isNull()) << c.name;
    }
    ShowFile missing(nullptr);
    EXPECT_FALSE(missing.read(path("absent.xml")));
}

TEST_F(ShowFileTest, NestingUpToSixtyFourLevelsReads)
{
    // The root and 63 elements inside it make exactly 64 levels, the deepest that reads; the table
    // above has 65 refused.
    ASSERT_TRUE(writeAll(path("deep.xml"), nested(63, true)));
    ShowFile file(nullptr);
    EXPECT_TRUE(file.read(path("deep.xml")));
    EXPECT_EQ(file.version().toString(), QStringLiteral("1.0.0.0"));
}

TEST_F(ShowFileTest, FailedSavesLeaveThePreviousFileWhole)
{
    const QByteArray previous("<lumaTile Version=\"0.0.0.1\"/>\n");
    ASSERT_TRUE(writeAll(path("show.xml"), previous));

    ShowFile file(nullptr);
    ASSERT_TRUE(file.begin(VersionNumber(1, 0, 0, 0)));
    for (int i = 0; i < 2000; ++i) {
        QDomElement child = file.document().createElement(QStringLiteral("Clip"));
        child.setAttribute(QStringLiteral("Id"), i);
        file.root().appendChild(child);
    }
    // The 2000 clips come to about 43,000 bytes, so the save cannot fit under the 4096-byte limit
    // set below.
    ASSERT_GT(file.toBytes().size(), 16 * 1024);

    // A folder that cannot hold files: its path is a plain file.
    EXPECT_FALSE(file.write(path("show.xml") + QStringLiteral("/inside.xml")));

    // The disk refuses more than 4 KiB halfway through the write.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
    // the write return an error instead, and that error is what the save has to handle.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit goes down. The hard limit stays, because a process without privileges
    // could not raise it again afterwards.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked later: the limit holds for the whole process, so it is lifted
    // before any check can leave the test or write output. The limit goes back before the signal
    // handler, so the default action never meets the small limit.
    const bool written = file.write(path("show.xml"));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(readAll(path("show.xml")), previous);

    // The same document goes through once the disk takes it.
    EXPECT_TRUE(file.write(path("show.xml")));
    EXPECT_EQ(readAll(path("show.xml")), file.toBytes());
    // Nothing but the show is left in the folder.
    EXPECT_EQ(QDir(scratch.path()).entryList(QDir::Files), QStringList{QStringLiteral("show.xml")});
}

TEST_F(ShowFileTest, ClipIdentifiersMapFirstPairWins)
{
    ShowFile file(nullptr);
    // Neither pair below gives 99, so a failed lookup that wrote to its output would show.
    uint32_t given = 99;
    EXPECT_FALSE(file.lookupClipId(7, given));
    EXPECT_EQ(given, 99u);
    file.mapClipId(7, 0);
    // The second pair for 7 is dropped and the lookup still gives 0, which is a valid identifier;
    // only the return value tells whether a pair was found.
    file.mapClipId(7, 5);
    EXPECT_TRUE(file.lookupClipId(7, given));
    EXPECT_EQ(given, 0u);
    file.reset();
    EXPECT_FALSE(file.lookupClipId(7, given));

    // No client: no plug-in can be named.
    QString name;
    int index = 0;
    EXPECT_FALSE(file.pluginName(0, name));
    EXPECT_FALSE(file.pluginIndex(QStringLiteral("A/A.so"), index));
}

} // namespace
