// The patch model: lamp modes, DMX addresses, and the Patch element of a
// show file with the skips a loader makes for bad universes and lamps.
#include "DMXAddress.h"
#include "Lamp.h"
#include "Patch.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QString>

#include <limits>
#include <string>
#include <vector>

namespace {

// A null name marks a value outside the table. The test then expects no name for it, but still a
// footprint of 1, so code that asks for the footprint of an unknown mode gets a usable number.
struct ModeRow
{
    int32_t mode;
    const char* name;
    int footprint;
};

// The nine modes and a few values outside the table.
const std::vector<ModeRow> kModeTable = {
    {0, "Dimmer", 1}, {1, "RGB", 3},   {2, "CMY", 3},   {3, "CYM", 3},   {4, "Dimmer16", 2}, {5, "RGB16", 6},
    {6, "CMY16", 6},  {7, "CYM16", 6}, {8, "7Color", 8}, {9, nullptr, 1}, {10, nullptr, 1}, {-1, nullptr, 1},
};

// Each named row is checked from mode to footprint, from mode to name and from name back to mode,
// the last also in lower case.
TEST(LampModes, NamesFootprintsAndParsing)
{
    for (const ModeRow& row : kModeTable) {
        SCOPED_TRACE(row.mode);
        EXPECT_EQ(row.footprint, Lamp::modeFootprint(row.mode));
        if (row.name) {
            EXPECT_STREQ(row.name, Lamp::modeName(row.mode));
            EXPECT_EQ(row.mode, Lamp::modeFromName(row.name));
            EXPECT_EQ(row.mode, Lamp::modeFromName(QString::fromLatin1(row.name).toLower()));
        } else {
            // The save test below builds on this: it uses mode 9, which has no name, to make a
            // lamp that cannot be written in full.
            EXPECT_EQ(nullptr, Lamp::modeName(row.mode));
        }
    }
    // Case is ignored, but the text must match a whole name. An inner or trailing blank, a bare
    // prefix such as "RG" and a longer word such as "RGBW" all give InvalidMode.
    const std::vector<std::pair<const char*, int32_t>> parsed = {
        {"7color", Lamp::SevenColor}, {"rGb", Lamp::RGB},         {"cym16", Lamp::CYM16},
        {"", Lamp::InvalidMode},      {"RGB 16", Lamp::InvalidMode}, {"RGB16 ", Lamp::InvalidMode},
        {"RG", Lamp::InvalidMode},    {"RGBW", Lamp::InvalidMode},
    };
    for (const auto& p : parsed)
        EXPECT_EQ(p.second, Lamp::modeFromName(p.first)) << p.first;
    // A null pointer and a null QString both count as unknown names, just like empty text.
    EXPECT_EQ(Lamp::InvalidMode, Lamp::modeFromName(static_cast<const char*>(nullptr)));
    EXPECT_EQ(Lamp::InvalidMode, Lamp::modeFromName(QString()));
}

TEST(DMXAddresses, PackAdvanceFitAndLast)
{
    uint32_t packed = 0;
    // The universe goes into the upper 16 bits and the port into the lower 16: 511 is 0x01FF, so
    // the result is 0x123401FF.
    packDMXAddress(0x1234, 511, packed);
    EXPECT_EQ(0x123401FFu, packed);
    uint16_t universe = 0, port = 0;
    unpackDMXAddress(packed, universe, port);
    EXPECT_EQ(0x1234, universe);
    EXPECT_EQ(511, port);

    struct Advance
    {
        uint16_t universe, port;
        int footprint;
        uint16_t wantUniverse, wantPort;
    };
    // Ports run from 1 to 512 here. From 510 a footprint of 3 leads to 513, which becomes port 1
    // of the next universe. From 509 it leads to 512, which is still a valid start, so the
    // universe stays.
    const std::vector<Advance> advances = {
        {1, 510, 3, 2, 1}, {1, 1, 512, 2, 1}, {1, 1, 3, 1, 4}, {1, 509, 3, 1, 512}, {7, 512, 1, 8, 1},
    };
    for (const Advance& a : advances) {
        // advanceDMXAddress changes both arguments in place, so it works on copies and the failure
        // messages can still show the starting address.
        uint16_t u = a.universe, p = a.port;
        advanceDMXAddress(u, p, a.footprint);
        EXPECT_EQ(a.wantUniverse, u) << a.universe << "/" << a.port << "+" << a.footprint;
        EXPECT_EQ(a.wantPort, p) << a.universe << "/" << a.port << "+" << a.footprint;
    }

    EXPECT_TRUE(fitsInUniverse(1, 512));
    // The last slot used is port + footprint - 1: 510 with 3 ends at 512 and fits, while 511 with
    // 3 ends at 513 and does not.
    EXPECT_TRUE(fitsInUniverse(510, 3));
    EXPECT_FALSE(fitsInUniverse(511, 3));
    // The last slot would be 65542. Cut to 16 bits that is 6, which would look like a fit, so the
    // sum has to be made in a wider type.
    EXPECT_FALSE(fitsInUniverse(65535, 8)); // no 16-bit wrap

    // The last slot never lies before the start, also for a lamp that runs
    // past slot 512.
    const std::vector<std::vector<int>> lasts = {{1, 3, 3}, {510, 3, 512}, {511, 8, 512}, {512, 8, 512}, {5, 1, 5}};
    // Port 511 with footprint 8 would end at 518 and is held at 512; port 5 with footprint 1 ends
    // where it starts. The universe must not move in either case.
    for (const auto& l : lasts) {
        uint16_t u = 3, p = uint16_t(l[0]);
        lastDMXAddress(u, p, l[1]);
        EXPECT_EQ(3, u);
        EXPECT_EQ(l[2], p) << "port " << l[0] << " footprint " << l[1];
    }
}

// Loads the Patch element out of a RigOutput element written as text.
struct Loaded
{
    // Stays false when the text does not parse, because loadFrom then returns before it calls
    // load.
    bool ok = false;
    Patch patch;
};

// The result comes back through a parameter because the ASSERT macros of GoogleTest need a
// function that returns void. A failed ASSERT leaves only this helper; the calling test goes on.
void loadFrom(const std::string& rigOutputBody, Loaded& out)
{
    QDomDocument document;
    const QString text = QString::fromStdString("<RigOutput>" + rigOutputBody + "</RigOutput>");
    ASSERT_TRUE(document.setContent(text));
    // load receives the parent element, RigOutput, and looks for Patch below it. That is why the
    // test without a Patch element can use the same helper.
    out.ok = out.patch.load(nullptr, document.documentElement());
}

// Puts all the lamps into universe 1, so a test that uses this text finds at most one universe in
// the loaded patch.
std::string patchXml(const std::string& attributes, const std::string& lamps)
{
    return "<Patch " + attributes + "><Universes><Universe Id=\"1\"><Lamps>" + lamps +
           "</Lamps></Universe></Universes></Patch>";
}

// The slot is the lamp's key in its universe, equal to the Port attribute in the file. The pointer
// refers to the lamp inside the patch and must not outlive it; null means that either the universe
// or the lamp is absent.
const Lamp* lampAt(const Patch& patch, uint16_t universe, uint16_t slot)
{
    auto u = patch.universes().find(universe);
    if (u == patch.universes().end())
        return nullptr;
    auto l = u->second->lamps.find(slot);
    return l == u->second->lamps.end() ? nullptr : &l->second;
}

TEST(PatchElement, SaveAndLoadGiveTheSamePatch)
{
    Patch patch;
    patch.setPriority(200);
    patch.setWidth(16);
    patch.setHeight(9);
    patch.setRate(25);
    patch.setSourceName("lumaTile");
    patch.setSourceCID("6f1ee5a1-7f0b-4d8e-9a3b-22cf1f0e9c01");
    // Odd modes get a footprint one larger than they need, for example 4 for RGB, so the
    // comparison also shows that a spare slot survives saving and loading.
    for (int32_t mode = 0; mode < Lamp::ModeCount; ++mode)
        patch.addLamp(1, uint16_t(mode * 10), Lamp(mode, mode * 3, uint16_t(Lamp::modeFootprint(mode) + (mode % 2))));
    // The index 16 * 9 * 3 - 3 = 429 is the largest one the 16 by 9 grid allows.
    patch.addLamp(63999, 511, Lamp(Lamp::SevenColor, 16 * 9 * 3 - 3, 8));
    patch.addLamp(2, 0, Lamp(Lamp::RGB, 7, 3));

    QDomDocument document;
    QDomElement root = document.createElement("lumaTile");
    document.appendChild(root);
    QDomElement output = document.createElement("RigOutput");
    root.appendChild(output);
    ASSERT_TRUE(patch.save(nullptr, output));

    Loaded loaded;
    // loadFrom adds its own RigOutput tags, so only the text between the saved ones is handed
    // over.
    loadFrom(document.toString().section("<RigOutput>", 1).section("</RigOutput>", 0, 0).toStdString(), loaded);
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(200, loaded.patch.priority());
    EXPECT_EQ(16, loaded.patch.width());
    EXPECT_EQ(9, loaded.patch.height());
    // Rate, name and identifier belong to the installed patch, not the show.
    EXPECT_EQ(0, loaded.patch.rate());
    EXPECT_EQ(nullptr, loaded.patch.sourceName());
    EXPECT_EQ(nullptr, loaded.patch.sourceCID());
    // With equal counts, finding every saved universe in the loaded patch also proves that the
    // load added none. It is an ASSERT because the loop below relies on it for that.
    ASSERT_EQ(patch.universes().size(), loaded.patch.universes().size());
    for (const auto& u : patch.universes()) {
        auto other = loaded.patch.universes().find(u.first);
        ASSERT_NE(other, loaded.patch.universes().end()) << u.first;
        EXPECT_EQ(u.second->lamps, other->second->lamps) << "universe " << u.first;
    }

    // A lamp whose mode has no name keeps only its port and fails the save;
    // everything else is still written.
    patch.addLamp(3, 0, Lamp(9, 0, 1));
    // A fresh element keeps the output of this save apart from that of the first one.
    QDomElement again = document.createElement("RigOutput");
    root.appendChild(again);
    EXPECT_FALSE(patch.save(nullptr, again));
    // The universe is searched for by its Id, so the test does not depend on the order in which
    // universes are written.
    QDomElement universe3 = again.firstChildElement("Patch").firstChildElement("Universes").firstChildElement();
    while (!universe3.isNull() && universe3.attribute("Id") != "3")
        universe3 = universe3.nextSiblingElement();
    const QDomElement bad = universe3.firstChildElement("Lamps").firstChildElement("Lamp");
    EXPECT_EQ("0", bad.attribute("Port"));
    EXPECT_FALSE(bad.hasAttribute("Mode"));
    // Universes 1, 2, 3 and 63999 are all there: the failure is reported in the result but does
    // not stop the writing.
    EXPECT_EQ(4, again.firstChildElement("Patch").firstChildElement("Universes").elementsByTagName("Universe").size());
}

// Each case loads a single lamp, so an empty universe map means exactly that this lamp was
// skipped.
TEST(PatchElement, BadLampsAreSkippedAndTheRestLoads)
{
    // The mode and footprint are compared only when loads is true; in the other rows they are
    // fillers. A footprint below the mode's need is raised (CYM16 from 1 to 6), a larger one is
    // kept, and a missing or unreadable one becomes the mode's own.
    struct Case
    {
        const char* what;
        std::string lamp;
        bool loads;
        int32_t mode;
        uint16_t footprint;
    };
    // Width 4, height 2: the largest index is 4 * 2 * 3 - 3 = 21.
    const std::vector<Case> cases = {
        {"port 512", "<Lamp Port=\"512\" Mode=\"Dimmer\" Index=\"0\" Footprint=\"1\"/>", true, 0, 1},
        {"port 513", "<Lamp Port=\"513\" Mode=\"Dimmer\" Index=\"0\" Footprint=\"1\"/>", false, 0, 0},
        {"port missing", "<Lamp Mode=\"Dimmer\" Index=\"0\"/>", false, 0, 0},
        {"port negative", "<Lamp Port=\"-1\" Mode=\"Dimmer\" Index=\"0\"/>", false, 0, 0},
        {"index 21", "<Lamp Port=\"1\" Mode=\"RGB\" Index=\"21\" Footprint=\"3\"/>", true, 1, 3},
        {"index 22", "<Lamp Port=\"1\" Mode=\"RGB\" Index=\"22\" Footprint=\"3\"/>", false, 0, 0},
        {"index 7", "<Lamp Port=\"1\" Mode=\"RGB\" Index=\"7\" Footprint=\"3\"/>", true, 1, 3},
        {"index negative", "<Lamp Port=\"1\" Mode=\"RGB\" Index=\"-3\"/>", false, 0, 0},
        {"index text", "<Lamp Port=\"1\" Mode=\"RGB\" Index=\"x\"/>", false, 0, 0},
        {"lower-case mode", "<Lamp Port=\"2\" Mode=\"rgb\" Index=\"0\" Footprint=\"3\"/>", true, 1, 3},
        {"blank in mode", "<Lamp Port=\"2\" Mode=\"RGB 16\" Index=\"0\" Footprint=\"6\"/>", false, 0, 0},
        {"empty mode", "<Lamp Port=\"2\" Mode=\"\" Index=\"0\" Footprint=\"6\"/>", false, 0, 0},
        {"small footprint raised", "<Lamp Port=\"3\" Mode=\"CYM16\" Index=\"0\" Footprint=\"1\"/>", true, 7, 6},
        {"large footprint kept", "<Lamp Port=\"3\" Mode=\"RGB\" Index=\"0\" Footprint=\"10\"/>", true, 1, 10},
        {"footprint missing", "<Lamp Port=\"3\" Mode=\"7Color\" Index=\"0\"/>", true, 8, 8},
        {"footprint unreadable", "<Lamp Port=\"3\" Mode=\"Dimmer16\" Index=\"0\" Footprint=\"big\"/>", true, 4, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Loaded loaded;
        loadFrom(patchXml("Priority=\"100\" Width=\"4\" Height=\"2\"", c.lamp), loaded);
        EXPECT_TRUE(loaded.ok); // a bad lamp never fails the load
        const Patch::UniverseMap& universes = loaded.patch.universes();
        if (!c.loads) {
            // A skipped lamp must not leave an empty universe behind either.
            EXPECT_TRUE(universes.empty());
            continue;
        }
        ASSERT_EQ(1u, universes.size());
        ASSERT_EQ(1u, universes.begin()->second->lamps.size());
        const Lamp& lamp = universes.begin()->second->lamps.begin()->second;
        EXPECT_EQ(c.mode, lamp.mode);
        EXPECT_EQ(c.footprint, lamp.footprint);
    }
}

TEST(PatchElement, PatchAttributesUniversesAndDuplicates)
{
    // No footprint is given, so the lamp takes the 3 slots of RGB.
    const std::string lamp = "<Lamp Port=\"0\" Mode=\"RGB\" Index=\"0\"/>";
    {
        SCOPED_TRACE("width 0 loads no lamps but succeeds");
        Loaded loaded;
        loadFrom(patchXml("Priority=\"5\" Width=\"0\" Height=\"2\"", lamp), loaded);
        // An empty grid has no place for even index 0, but unlike a huge grid it is not an error.
        EXPECT_TRUE(loaded.ok);
        EXPECT_TRUE(loaded.patch.universes().empty());
    }
    {
        SCOPED_TRACE("missing priority fails but lamps load");
        Loaded loaded;
        loadFrom(patchXml("Width=\"2\" Height=\"2\"", lamp), loaded);
        // A false result does not mean that the patch is empty: whatever could be read is in it.
        EXPECT_FALSE(loaded.ok);
        EXPECT_EQ(1u, loaded.patch.universes().size());
    }
    {
        SCOPED_TRACE("no Patch element");
        Loaded loaded;
        loadFrom("<Other/>", loaded);
        EXPECT_FALSE(loaded.ok);
    }
    {
        SCOPED_TRACE("universes merge, the first lamp at a slot stays, bad ids skip their lamps");
        Loaded loaded;
        // Id 70000 does not fit in 16 bits and must not be cut down to 4464. The second Universes
        // element names universe 5 again, and its lamp joins those already loaded.
        loadFrom("<Patch Priority=\"9\" Width=\"4\" Height=\"4\"><Universes>"
                 "<Universe Id=\"5\"><Lamps><Lamp Port=\"0\" Mode=\"RGB\" Index=\"3\"/>"
                 "<Lamp Port=\"0\" Mode=\"Dimmer\" Index=\"6\"/></Lamps></Universe>"
                 "<Universe Id=\"70000\"><Lamps><Lamp Port=\"1\" Mode=\"RGB\" Index=\"0\"/></Lamps></Universe>"
                 "<Universe><Lamps><Lamp Port=\"2\" Mode=\"RGB\" Index=\"0\"/></Lamps></Universe>"
                 "</Universes><Universes>"
                 "<Universe Id=\"5\"><Lamps><Lamp Port=\"9\" Mode=\"CMY\" Index=\"9\"/></Lamps></Universe>"
                 "</Universes></Patch>",
                 loaded);
        EXPECT_TRUE(loaded.ok);
        ASSERT_EQ(1u, loaded.patch.universes().size());
        const Lamp* first = lampAt(loaded.patch, 5, 0);
        ASSERT_NE(nullptr, first);
        // The first lamp, RGB at index 3, stays; the Dimmer at index 6 on the same slot is
        // dropped.
        EXPECT_EQ(Lamp(Lamp::RGB, 3, 3), *first);
        const Lamp* merged = lampAt(loaded.patch, 5, 9);
        ASSERT_NE(nullptr, merged);
        EXPECT_EQ(Lamp(Lamp::CMY, 9, 3), *merged);
    }
}

// A show file must not be able to make the frame size overflow or ask for an
// absurd amount of memory: such a grid fails the load and has no frame.
TEST(PatchElement, HugeGridsHaveNoFrameAndFailTheLoad)
{
    // The last grid overflows nothing, since 4097 * 4096 * 3 is 50343936. It checks the size limit
    // itself, one column past the largest grid accepted below.
    const std::vector<std::pair<int, int>> grids = {
        {std::numeric_limits<int>::max(), std::numeric_limits<int>::max()},
        {65536, 65536}, // 2^32 pixels: the 32-bit product wraps to 0
        {46341, 46341}, // the 32-bit product of width x height x 3 overflows
        {4097, 4096},
    };
    for (const auto& g : grids) {
        SCOPED_TRACE(std::to_string(g.first) + " x " + std::to_string(g.second));
        Patch patch;
        patch.setWidth(g.first);
        patch.setHeight(g.second);
        EXPECT_EQ(0, patch.frameSize());

        Loaded loaded;
        loadFrom(patchXml("Priority=\"1\" Width=\"" + std::to_string(g.first) + "\" Height=\"" +
                              std::to_string(g.second) + "\"",
                          "<Lamp Port=\"0\" Mode=\"RGB\" Index=\"0\"/>"),
                 loaded);
        // Index 0 would suit any grid with pixels, so the missing lamp shows that the grid was
        // refused, not the lamp.
        EXPECT_FALSE(loaded.ok);
        EXPECT_TRUE(loaded.patch.universes().empty());
    }
    Patch largest;
    largest.setWidth(4096);
    largest.setHeight(4096);
    EXPECT_EQ(4096 * 4096 * 3, largest.frameSize());
    // A negative side must give 0, not the negative product 4096 * -2 * 3.
    largest.setHeight(-2);
    EXPECT_EQ(0, largest.frameSize());
}

TEST(PatchCopy, AssignSharesNothingAndClearKeepsTheGrid)
{
    Patch original;
    original.setPriority(7);
    original.setWidth(3);
    original.setHeight(1);
    original.setRate(40);
    original.setSourceName("lumaTile");
    original.setSourceCID("cid");
    original.addLamp(1, 0, Lamp(Lamp::RGB, 0, 3));

    Patch copy;
    // This lamp must be gone after assign, which replaces the content and does not merge it.
    copy.addLamp(9, 9, Lamp(Lamp::Dimmer, 0, 1));
    copy.assign(original);
    // These changes come after assign, so they would show up in the copy if lamps or name were
    // shared.
    original.addLamp(1, 3, Lamp(Lamp::RGB, 3, 3));
    original.setSourceName("other");

    EXPECT_EQ(7, copy.priority());
    EXPECT_EQ(40, copy.rate());
    EXPECT_STREQ("lumaTile", copy.sourceName());
    EXPECT_STREQ("cid", copy.sourceCID());
    ASSERT_EQ(1u, copy.universes().size());
    EXPECT_EQ(1u, copy.universes().at(1)->lamps.size());
    // Compares the pointers held in the maps: equal lamps are not enough, each patch needs a
    // universe object of its own.
    EXPECT_NE(copy.universes().at(1), original.universes().at(1));

    copy.clear();
    EXPECT_TRUE(copy.universes().empty());
    EXPECT_EQ(nullptr, copy.sourceName());
    EXPECT_EQ(nullptr, copy.sourceCID());
    EXPECT_EQ(3, copy.width());
    EXPECT_EQ(7, copy.priority());
}

} // namespace
