/*
 * Holds the lamps of a rig by universe and slot, and copies, saves and loads them. The patch owns
 * its two texts and the records behind the map's pointers; clear() frees them, and it runs in the
 * destructor and before assign() and load() fill the patch again. load() reads the grid size
 * before the lamps, because the frame size limits the lamp index. The saved element carries
 * priority, size and lamps, but not the rate or the two texts.
 */
#include "Patch.h"

#include "DMXAddress.h"
#include "GlimUtils.h"

#include <QDomDocument>
#include <QDomElement>

#include <cstring>

namespace {

const QString kPatchTag = QStringLiteral("Patch");
const QString kUniversesTag = QStringLiteral("Universes");
const QString kUniverseTag = QStringLiteral("Universe");
const QString kLampsTag = QStringLiteral("Lamps");
const QString kLampTag = QStringLiteral("Lamp");
const QString kPriorityAttr = QStringLiteral("Priority");
const QString kWidthAttr = QStringLiteral("Width");
const QString kHeightAttr = QStringLiteral("Height");
const QString kIdAttr = QStringLiteral("Id");
const QString kPortAttr = QStringLiteral("Port");
const QString kModeAttr = QStringLiteral("Mode");
const QString kIndexAttr = QStringLiteral("Index");
const QString kFootprintAttr = QStringLiteral("Footprint");

constexpr int kDecimal = 10;

// A lamp's "Port" holds the 0-based slot; 512 is still read (the slot just
// past the universe, kept as the file has it).
constexpr uint16_t kLargestLoadedSlot = kDMXSlotsPerUniverse;

// Visits the direct children with this tag in document order. A return inside a visitor skips just
// that element, and the loop goes on with the next.
template <typename Element>
void forEachChild(const QDomElement& parent, const QString& tag, Element visit)
{
    for (QDomElement e = parent.firstChildElement(tag); !e.isNull(); e = e.nextSiblingElement(tag))
        visit(e);
}

} // namespace

Patch::Patch() = default;

Patch::~Patch()
{
    clear();
}

void Patch::assign(const Patch& other)
{
    // Without this test clear() would free the texts and universes that are about to be copied.
    if (&other == this)
        return;
    clear();
    m_rate = other.m_rate;
    m_priority = other.m_priority;
    m_width = other.m_width;
    m_height = other.m_height;
    setSourceName(other.m_sourceName);
    setSourceCID(other.m_sourceCID);
    for (const auto& entry : other.m_universes) {
        // Copying the record copies its lamp map by value, and the handle with it.
        sUniverse* copy = new sUniverse(*entry.second);
        m_universes.emplace(entry.first, copy);
    }
}

void Patch::clear()
{
    setSourceName(nullptr);
    setSourceCID(nullptr);
    for (auto& entry : m_universes)
        delete entry.second;
    m_universes.clear();
}

// Each side is checked against kMaxPixels (16777216) before multiplying, so the product cannot
// overflow 64 bits. 4096 x 4096 is just allowed and gives 50331648 bytes, which also fits the int
// of frameSize(); 4097 x 4096 gives 0.
int64_t Patch::frameBytes(int64_t width, int64_t height)
{
    if (width <= 0 || height <= 0 || width > kMaxPixels || height > kMaxPixels || width * height > kMaxPixels)
        return 0;
    return width * height * kBytesPerPixel;
}

int Patch::frameSize() const
{
    return int(frameBytes(m_width, m_height));
}

// The result comes from new[] and belongs to the caller. Null stays null, and length + 1 takes the
// terminator along.
char* Patch::copyText(const char* text)
{
    if (!text)
        return nullptr;
    const size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

void Patch::setSourceName(const char* name)
{
    // The copy is made before the old text is freed, so passing the patch's own sourceName()
    // works.
    char* copy = copyText(name);
    delete[] m_sourceName;
    m_sourceName = copy;
}

void Patch::setSourceCID(const char* cid)
{
    char* copy = copyText(cid);
    delete[] m_sourceCID;
    m_sourceCID = copy;
}

// The universe record is created with its first lamp, so a universe whose lamps load() has all
// skipped does not appear in the map.
void Patch::addLamp(uint16_t universe, uint16_t slot, const Lamp& lamp)
{
    auto found = m_universes.find(universe);
    if (found == m_universes.end())
        found = m_universes.emplace(universe, new sUniverse()).first;
    found->second->lamps.emplace(slot, lamp);
}

bool Patch::save(ShowFile* file, QDomElement& parent)
{
    (void)file;
    QDomDocument document = parent.ownerDocument();
    QDomElement patch;
    if (!GlimUtils::appendChildElement(document, parent, kPatchTag, patch))
        return false;
    patch.setAttribute(kPriorityAttr, QString::number(m_priority));
    patch.setAttribute(kWidthAttr, QString::number(m_width));
    patch.setAttribute(kHeightAttr, QString::number(m_height));

    QDomElement universes;
    if (!GlimUtils::appendChildElement(document, patch, kUniversesTag, universes))
        return false;

    // From here on, a universe or lamp that cannot be written makes the result false but does not
    // stop the others from being saved.
    bool ok = true;
    for (const auto& u : m_universes) {
        QDomElement universe;
        if (!GlimUtils::appendChildElement(document, universes, kUniverseTag, universe)) {
            ok = false;
            continue;
        }
        universe.setAttribute(kIdAttr, QString::number(u.first));
        QDomElement lamps;
        if (!GlimUtils::appendChildElement(document, universe, kLampsTag, lamps)) {
            ok = false;
            continue;
        }
        for (const auto& l : u.second->lamps) {
            QDomElement lamp;
            if (!GlimUtils::appendChildElement(document, lamps, kLampTag, lamp)) {
                ok = false;
                continue;
            }
            lamp.setAttribute(kPortAttr, QString::number(l.first));
            const char* name = Lamp::modeName(l.second.mode);
            if (!name) {
                ok = false;
                continue;
            }
            lamp.setAttribute(kModeAttr, QString::fromLatin1(name));
            lamp.setAttribute(kIndexAttr, QString::number(l.second.index));
            lamp.setAttribute(kFootprintAttr, QString::number(l.second.footprint));
        }
    }
    return ok;
}

bool Patch::load(ShowFile* file, const QDomElement& parent)
{
    (void)file;
    clear();
    const QDomElement patch = parent.firstChildElement(kPatchTag);
    if (patch.isNull())
        return false;

    // clear() keeps priority and size, so an attribute that cannot be read leaves the old value in
    // place; loading goes on, but the result is false.
    bool ok = true;
    uint8_t priority = 0;
    if (GlimUtils::readByteAttribute(patch, kPriorityAttr, priority, kDecimal))
        m_priority = priority;
    else
        ok = false;
    // Size attributes are read through locals: a failed read keeps nothing.
    int32_t width = 0;
    if (GlimUtils::readIntAttribute(patch, kWidthAttr, width, kDecimal))
        m_width = width;
    else
        ok = false;
    int32_t height = 0;
    if (GlimUtils::readIntAttribute(patch, kHeightAttr, height, kDecimal))
        m_height = height;
    else
        ok = false;

    // An empty grid has no pixel for a lamp, so lamps are not read; this alone is not a failure.
    if (m_width <= 0 || m_height <= 0)
        return ok;
    const int64_t frame = frameBytes(m_width, m_height);
    if (frame == 0) {
        // A grid beyond the largest frame: the patch is unusable as a whole.
        return false;
    }
    // The index is a byte offset into the frame, and a whole pixel has to fit from there on: 10 x
    // 10 pixels give 300 bytes, so 297 is the largest.
    const uint32_t largestIndex = uint32_t(frame - kBytesPerPixel);

    forEachChild(patch, kUniversesTag, [&](const QDomElement& universes) {
        forEachChild(universes, kUniverseTag, [&](const QDomElement& universe) {
            uint16_t id = 0;
            if (!GlimUtils::readUShortAttribute(universe, kIdAttr, id, kDecimal))
                return;
            forEachChild(universe, kLampsTag, [&](const QDomElement& lamps) {
                forEachChild(lamps, kLampTag, [&](const QDomElement& lamp) {
                    // A lamp with an unusable slot, mode or index is left out without changing the
                    // result.
                    uint16_t slot = 0;
                    if (!GlimUtils::readUShortAttribute(lamp, kPortAttr, slot, kDecimal) || slot > kLargestLoadedSlot)
                        return;
                    const int32_t mode = Lamp::modeFromName(lamp.attribute(kModeAttr));
                    if (mode == Lamp::InvalidMode)
                        return;
                    uint32_t index = 0;
                    if (!GlimUtils::readUIntAttribute(lamp, kIndexAttr, index, kDecimal) || index > largestIndex)
                        return;
                    uint16_t footprint = 0;
                    if (!GlimUtils::readUShortAttribute(lamp, kFootprintAttr, footprint, kDecimal))
                        footprint = 0;
                    // The footprint is never smaller than the mode needs: for a mode of 3 slots, a
                    // missing value or 1 becomes 3, while 5 stays 5.
                    const int modeFootprint = Lamp::modeFootprint(mode);
                    if (footprint < modeFootprint)
                        footprint = uint16_t(modeFootprint);
                    // Universe elements with the same Id end up in one record, and of two lamps at
                    // one slot the first in the file counts.
                    addLamp(id, slot, Lamp(mode, int32_t(index), footprint));
                });
            });
        });
    });
    return ok;
}
