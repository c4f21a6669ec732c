/*
 * Checks incoming OSC packets, looks their addresses up in a fixed table and stores the converted
 * arguments in the global block or one of the layer blocks. ProcessPacket() validates the raw
 * bytes first, then lets the library parse them and call back into ProcessBundle() or
 * ProcessMessage(), which take the lock and end in handleMessage(). The table entry, not the
 * sender, decides the target parameter and the type its argument is converted to. flush() is the
 * other end: it latches all blocks under the same lock and applies them after releasing it.
 */
#include "OSCInterface.h"

#include "OSCLayer.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <string_view>

namespace {

// Lies outside the layer indexes 0 to 3, so handleMessage() can tell the two kinds of entry apart
// by this field alone.
constexpr int kGlobalLayer = -1;

// Nesting bundles costs a few bytes per level only; the walk is recursive,
// so the depth is bounded well inside any thread's stack.
constexpr int kMaxBundleDepth = 64;

// Addresses are matched whole, so a parent such as /fx/scale and its children /fx/scale/x and
// /fx/scale/y each need their own row. The last column picks the converter; a Point row needs two
// arguments.
const OscAddressEntry kGlobalRows[] = {
    {"/playbackMode", kGlobalLayer, OSCGlobal::PlaybackMode, OscValue::Integer},
    {"/playbackOffset", kGlobalLayer, OSCGlobal::PlaybackOffset, OscValue::Integer},
    {"/fx/blur", kGlobalLayer, OSCGlobal::FxBlur, OscValue::Float},
    {"/fx/contrast", kGlobalLayer, OSCGlobal::FxContrast, OscValue::Float},
    {"/fx/brightness", kGlobalLayer, OSCGlobal::FxBrightness, OscValue::Float},
    {"/fx/scale", kGlobalLayer, OSCGlobal::FxScale, OscValue::Point},
    {"/fx/scale/x", kGlobalLayer, OSCGlobal::FxScaleX, OscValue::Float},
    {"/fx/scale/y", kGlobalLayer, OSCGlobal::FxScaleY, OscValue::Float},
    {"/fx/translate", kGlobalLayer, OSCGlobal::FxTranslate, OscValue::Point},
    {"/fx/translate/x", kGlobalLayer, OSCGlobal::FxTranslateX, OscValue::Float},
    {"/fx/translate/y", kGlobalLayer, OSCGlobal::FxTranslateY, OscValue::Float},
    {"/fx/rotate", kGlobalLayer, OSCGlobal::FxRotate, OscValue::Float},
};

// One row stands for four addresses, one per layer; the names here leave out the prefix that
// buildAddressMap() puts in front.
struct sLayerRow
{
    const char* firstLayer; // the spelling of layer 1
    const char* otherLayers; // the spelling of layers 2 to 4
    int parameter;
    int type;
};

// Layer 1 answers a few names that layers 2 to 4 spell differently; both
// spellings are what senders already use, so both stay.
const sLayerRow kLayerRows[] = {
    {"intensity", "intensity", OSCLayer::Intensity, OscValue::Float},
    {"rate", "rate", OSCLayer::Rate, OscValue::Float},
    {"size", "size", OSCLayer::Size, OscValue::Float},
    {"friction", "friction", OSCLayer::Friction, OscValue::Float},
    {"startColor", "startColor", OSCLayer::StartColor, OscValue::ColorInteger},
    {"startColor/r", "startColor/r", OSCLayer::StartRed, OscValue::Float},
    {"startColor/g", "startColor/g", OSCLayer::StartGreen, OscValue::Float},
    {"startColor/b", "startColor/b", OSCLayer::StartBlue, OscValue::Float},
    {"startColor/a", "startColor/a", OSCLayer::StartAlpha, OscValue::Float},
    {"startColor/hue", "startColor/hue", OSCLayer::StartHue, OscValue::Float},
    {"startColor/sat", "startColor/sat", OSCLayer::StartSaturation, OscValue::Float},
    {"startColor/value", "startColor/val", OSCLayer::StartValue, OscValue::Float},
    {"endColor", "endColor", OSCLayer::EndColor, OscValue::ColorInteger},
    {"endColor/r", "endColor/r", OSCLayer::EndRed, OscValue::Float},
    {"endColor/g", "endColor/g", OSCLayer::EndGreen, OscValue::Float},
    {"endColor/b", "endColor/b", OSCLayer::EndBlue, OscValue::Float},
    {"endColor/a", "endColor/a", OSCLayer::EndAlpha, OscValue::Float},
    {"endColor/hue", "endColor/hue", OSCLayer::EndHue, OscValue::Float},
    {"endColor/sat", "endColor/sat", OSCLayer::EndSaturation, OscValue::Float},
    {"endColor/value", "endColor/val", OSCLayer::EndValue, OscValue::Float},
    {"effect", "plugin", OSCLayer::Effect, OscValue::Integer},
    {"touch/mode", "touch/mode", OSCLayer::TouchMode, OscValue::Integer},
    {"touch/point", "touch/point", OSCLayer::TouchPoint, OscValue::Point},
    {"touch/point/x", "touch/point/x", OSCLayer::TouchPointX, OscValue::Float},
    {"touch/point/y", "touch/point/y", OSCLayer::TouchPointY, OscValue::Float},
};

// Returning by value keeps the entries' address pointers valid, because the map is either built in
// place or moved with its nodes intact. A copy of the map would still point at the keys of the
// source.
OSCInterface::AddressMap buildAddressMap()
{
    OSCInterface::AddressMap map;
    // emplace() leaves an existing key alone, so if two rows spell the same address the first one
    // counts.
    const auto add = [&map](const std::string& address, int layer, int parameter, int type) {
        auto inserted = map.emplace(address, OscAddressEntry{nullptr, layer, parameter, type});
        // The key lives as long as the map, so the entry can point at it.
        inserted.first->second.address = inserted.first->first.c_str();
    };
    for (const OscAddressEntry& row : kGlobalRows)
        add(row.address, row.layer, row.parameter, row.type);
    for (int layer = 0; layer < OSCInterface::LayerCount; ++layer) {
        // Indexes count from 0 but addresses from 1: index 0 yields /layer/1/effect, index 1
        // yields /layer/2/plugin.
        const std::string prefix = "/layer/" + std::to_string(layer + 1) + "/";
        for (const sLayerRow& row : kLayerRows)
            add(prefix + (layer == 0 ? row.firstLayer : row.otherLayers), layer, row.parameter, row.type);
    }
    return map;
}

// Half away from zero, worked in double as the wire's float and double
// arguments both fit there exactly; beyond the 32-bit range the result
// saturates instead of overflowing.
bool roundToInteger(double x, std::int32_t& out)
{
    // NaN and the infinities have no integer to round to, so the argument is refused and the
    // stored value stays.
    if (!std::isfinite(x))
        return false;
    // 2.5 becomes 3.0 and stays 3, -2.5 becomes -3, and 0.4 becomes 0.9 and is cut to 0. The
    // limits are tested before the cast, since casting a double outside the target range is
    // undefined; 3e9 gives 2147483647.
    const double rounded = std::trunc(x > 0.0 ? x + 0.5 : x - 0.5);
    constexpr double kMin = double(std::numeric_limits<std::int32_t>::min());
    constexpr double kMax = double(std::numeric_limits<std::int32_t>::max());
    if (rounded <= kMin)
        out = std::numeric_limits<std::int32_t>::min();
    else if (rounded >= kMax)
        out = std::numeric_limits<std::int32_t>::max();
    else
        out = static_cast<std::int32_t>(rounded);
    return true;
}

// Clamps before narrowing, because converting a double beyond the float range is undefined: 1e300
// gives the largest float, -1e300 its negative. Non-finite input is refused and leaves out
// untouched.
bool narrowToFloat(double x, float& out)
{
    if (!std::isfinite(x))
        return false;
    constexpr double kMax = double(std::numeric_limits<float>::max());
    out = static_cast<float>(x > kMax ? kMax : (x < -kMax ? -kMax : x));
    return true;
}

// Holds the receive lock for one outermost bundle and marks the thread as
// inside it, undoing both however the walk ends.
class BundleHold
{
public:
    // The guard member is initialised before the body runs, so the flag is set with the lock
    // already held.
    BundleHold(Mutex& lock, bool& inside) : m_guard(lock), m_inside(inside) { m_inside = true; }
    // The body runs before the members are destroyed, so the flag is cleared while the lock is
    // still held.
    ~BundleHold() { m_inside = false; }
    BundleHold(const BundleHold&) = delete;
    BundleHold& operator=(const BundleHold&) = delete;

private:
    // Must stay a member of this class, as its destruction after the destructor body is what
    // releases the lock.
    std::lock_guard<Mutex> m_guard;
    bool& m_inside;
};

// The OSC library trusts the sizes inside a bundle: an element size that is
// negative walks backwards (or in place, for ever).  So every packet is first
// checked here against its own bytes, and the library only ever parses what
// passed.
std::uint32_t readBigEndian32(const char* p)
{
    // Reading through unsigned char keeps bytes of 0x80 and above from being sign-extended into
    // the higher bits. The bytes 00 00 01 04 give 260.
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return (std::uint32_t(u[0]) << 24) | (std::uint32_t(u[1]) << 16) | (std::uint32_t(u[2]) << 8) | u[3];
}

constexpr std::size_t kOscAlign = 4;

std::size_t roundUp4(std::size_t n)
{
    // Adding 3 and clearing the two low bits: 5 becomes 8 and 8 stays 8.
    return (n + kOscAlign - 1) & ~(kOscAlign - 1);
}

// The length of a zero-terminated, zero-padded OSC string at p, or 0 when
// its end is not inside the available bytes or its padding is not zero.  The
// OSC library finds a string's end by looking only at the last byte of each
// four, so padding that is not zero would make it read the string (and
// everything after it) differently from this check.
std::size_t paddedStringLength(const char* p, std::size_t available)
{
    // The search never leaves the available bytes, and zero available bytes simply find no end. A
    // valid string takes at least 4 bytes, which leaves 0 free to mean failure.
    const void* end = std::memchr(p, 0, available);
    if (!end)
        return 0;
    const std::size_t terminator = std::size_t(static_cast<const char*>(end) - p);
    // The terminator counts towards the length: three characters fill 4 bytes, while four
    // characters need 8, with three zero bytes of padding after the terminator.
    const std::size_t length = roundUp4(terminator + 1);
    if (length > available)
        return 0;
    for (std::size_t i = terminator + 1; i < length; ++i)
        if (p[i] != 0)
            return 0;
    return length;
}

// Walks the type tags and moves pos over the bytes each argument occupies, without reading the
// argument values themselves. pos never exceeds size, so every size - pos below is free of
// underflow.
bool isWellFormedMessage(const char* p, std::size_t size)
{
    std::size_t pos = paddedStringLength(p, size);
    if (pos == 0)
        return false;
    if (pos == size)
        return true; // an address without arguments
    if (p[pos] != ',')
        return false;
    const std::size_t tagsLength = paddedStringLength(p + pos, size - pos);
    if (tagsLength == 0)
        return false;
    // Skips the comma. The tag string has been shown to end inside the packet, so the loop below
    // stops at its terminator.
    const char* tag = p + pos + 1;
    pos += tagsLength;
    // The parser refuses arrays that do not close, or close before they
    // open, only once it reaches that message: inside a bundle the messages
    // before it would already have been stored.
    std::size_t openArrays = 0;
    for (; *tag; ++tag) {
        // Stays 0 for tags that carry no argument bytes, including the array brackets.
        std::size_t need = 0;
        switch (*tag) {
        case osc::INT32_TYPE_TAG:
        case osc::FLOAT_TYPE_TAG:
        case osc::CHAR_TYPE_TAG:
        case osc::RGBA_COLOR_TYPE_TAG:
        case osc::MIDI_MESSAGE_TYPE_TAG: need = 4; break;
        case osc::INT64_TYPE_TAG:
        case osc::TIME_TAG_TYPE_TAG:
        case osc::DOUBLE_TYPE_TAG: need = 8; break;
        case osc::TRUE_TYPE_TAG:
        case osc::FALSE_TYPE_TAG:
        case osc::NIL_TYPE_TAG:
        case osc::INFINITUM_TYPE_TAG: need = 0; break;
        case osc::ARRAY_BEGIN_TYPE_TAG: ++openArrays; break;
        case osc::ARRAY_END_TYPE_TAG:
            if (openArrays == 0)
                return false;
            --openArrays;
            break;
        // Strings have no length field, so their size is found by the same scan as the address; an
        // argument missing at the end of the packet fails here.
        case osc::STRING_TYPE_TAG:
        case osc::SYMBOL_TYPE_TAG:
            need = pos < size ? paddedStringLength(p + pos, size - pos) : 0;
            if (need == 0)
                return false;
            break;
        case osc::BLOB_TYPE_TAG: {
            if (size - pos < kOscAlign)
                return false;
            const std::size_t blob = readBigEndian32(p + pos);
            // Compared by subtraction from what is left rather than by adding to the untrusted
            // length, so a huge length cannot wrap round and pass.
            if (blob > size - pos - kOscAlign)
                return false;
            // The length field plus the padded data: a blob of 5 bytes takes 4 + 8 = 12.
            need = kOscAlign + roundUp4(blob);
            break;
        }
        // The size of an unknown argument is unknown too, so nothing after it could be located.
        default: return false;
        }
        if (need > size - pos)
            return false;
        pos += need;
    }
    return openArrays == 0;
}

const char kBundleHeader[] = "#bundle"; // with its terminator: 8 bytes
constexpr std::size_t kBundleHeaderSize = sizeof(kBundleHeader) + 8; // header and time tag

// Declared ahead because bundles and elements check each other recursively.
bool isWellFormedElement(const char* p, std::size_t size, int depth);

bool isWellFormedBundle(const char* p, std::size_t size, int depth)
{
    // The outermost bundle has depth 0, so depth 64 still passes and 65 fails. The size test also
    // guarantees that the comparison below stays inside the element.
    if (depth > kMaxBundleDepth || size < kBundleHeaderSize)
        return false;
    if (std::memcmp(p, kBundleHeader, sizeof(kBundleHeader)) != 0)
        return false;
    std::size_t pos = kBundleHeaderSize;
    // Each element is a 4-byte size followed by that many bytes. A bundle of just the 16 header
    // bytes skips the loop and is accepted as empty.
    while (pos < size) {
        if (size - pos < kOscAlign)
            return false;
        const std::size_t element = readBigEndian32(p + pos);
        pos += kOscAlign;
        // A size the library would take as negative, such as 0xFFFFFFF0, is a large unsigned
        // number here and exceeds the bytes left. Refusing 0 ensures each element has a first byte
        // to inspect.
        if (element == 0 || element % kOscAlign != 0 || element > size - pos)
            return false;
        if (!isWellFormedElement(p + pos, element, depth + 1))
            return false;
        pos += element;
    }
    return true;
}

bool isWellFormedElement(const char* p, std::size_t size, int depth)
{
    if (size == 0 || size % kOscAlign != 0)
        return false;
    // The first byte decides: a bundle starts with #, and all else must pass as a message.
    if (p[0] == '#')
        return isWellFormedBundle(p, size, depth);
    return isWellFormedMessage(p, size);
}

} // namespace

OSCInterface::OSCInterface()
{
    // A partial set of layers is thrown away as a whole; m_layers is then null and global
    // addresses keep working.
    if (!createLayers())
        destroyLayers();
    reset();
    // Builds the table now, so that the first message does not have to build it while holding the
    // lock.
    addressMap();
}

OSCInterface::~OSCInterface()
{
    destroyLayers();
}

const OSCInterface::AddressMap& OSCInterface::addressMap()
{
    // Initialised once even if several threads arrive together, and const from then on, so lookups
    // need no lock.
    static const AddressMap map = buildAddressMap();
    return map;
}

void OSCInterface::ProcessPacket(const char* data, int size, const IpEndpointName& remoteEndpoint)
{
    if (!data || size <= 0)
        return;
    try {
        // Runs inside the try block and ahead of the library, whose callbacks store values as they
        // go; a late failure could not be undone.
        if (!isWellFormed(data, size))
            return;
        osc::OscPacketListener::ProcessPacket(data, size, remoteEndpoint);
    } catch (...) {
        // Whatever the parser objects to is a packet to drop, never a reason
        // to stop listening.
    }
}

bool OSCInterface::isWellFormed(const char* data, int size)
{
    // The size is tested before the cast, as a negative int would turn into an enormous
    // std::size_t.
    return data && size > 0 && isWellFormedElement(data, std::size_t(size), 0);
}

void OSCInterface::ProcessBundle(const osc::ReceivedBundle& bundle, const IpEndpointName& remoteEndpoint)
{
    // A nested bundle runs under the hold of the outermost one. The flag is read before any lock
    // is taken, so packets must all arrive on one thread: a second thread could see it set and
    // store without the lock.
    if (m_insideBundle) {
        osc::OscPacketListener::ProcessBundle(bundle, remoteEndpoint);
        return;
    }
    // A whole bundle lands under one hold, so a flush sees all of it or none.
    BundleHold hold(m_lock, m_insideBundle);
    osc::OscPacketListener::ProcessBundle(bundle, remoteEndpoint);
}

void OSCInterface::ProcessMessage(const osc::ReceivedMessage& message, const IpEndpointName&)
{
    // Inside a bundle this thread already holds the lock, so it is not taken again; a lone message
    // takes it for itself below.
    if (m_insideBundle) {
        handleMessage(message);
        return;
    }
    std::lock_guard<Mutex> guard(m_lock);
    handleMessage(message);
}

void OSCInterface::reset()
{
    std::lock_guard<Mutex> guard(m_lock);
    m_global.reset();
    // Null when the layers could not be created, which the constructor's own call can already
    // meet.
    if (m_layers) {
        for (int i = 0; i < LayerCount; ++i) {
            if (m_layers[i])
                m_layers[i]->reset();
        }
    }
}

bool OSCInterface::flush()
{
    {
        // Latching all blocks under one hold is what keeps a bundle that touches several layers
        // from being split between two flushes.
        std::lock_guard<Mutex> guard(m_lock);
        m_global.latch();
        if (m_layers) {
            for (int i = 0; i < LayerCount; ++i) {
                if (m_layers[i])
                    m_layers[i]->latch();
            }
        }
    }
    // Commands run outside the lock, so the OSC thread is never held up by
    // the engine.
    bool changed = m_global.apply();
    if (m_layers) {
        for (int i = 0; i < LayerCount; ++i) {
            // apply() stands on the left of the || so that it runs for every layer; the other way
            // round, the first change would short-circuit the rest.
            if (m_layers[i])
                changed = m_layers[i]->apply() || changed;
        }
    }
    return changed;
}

bool OSCInterface::isActive() const
{
    // Port 0 stands for input switched off.
    return m_port != 0;
}

std::uint16_t OSCInterface::port() const
{
    return m_port;
}

void OSCInterface::setPort(std::uint16_t port)
{
    // Only stores the number. The input thread reads it when it makes its socket, so a thread
    // already listening keeps its old port until it is restarted.
    m_port = port;
}

bool OSCInterface::createLayers()
{
    // The braces start all pointers at null, so destroyLayers() can run after any failed
    // allocation. An existing array is not released here, so destroyLayers() has to come first.
    m_layers = new (std::nothrow) OSCLayer* [LayerCount] {};
    if (!m_layers)
        return false;
    bool ok = true;
    for (int i = 0; i < LayerCount; ++i) {
        m_layers[i] = new (std::nothrow) OSCLayer(static_cast<std::uint8_t>(i), i == 0);
        ok = ok && m_layers[i];
    }
    return ok;
}

void OSCInterface::destroyLayers()
{
    // Takes no lock, so neither a receive nor a flush may be running. Resetting the pointer to
    // null makes a second call do nothing.
    if (!m_layers)
        return;
    for (int i = 0; i < LayerCount; ++i)
        delete m_layers[i];
    delete[] m_layers;
    m_layers = nullptr;
}

// Expects the caller to hold the lock, as both ProcessMessage() paths do.
void OSCInterface::handleMessage(const osc::ReceivedMessage& message)
{
    const char* pattern = message.AddressPattern();
    if (!pattern || !*pattern)
        return;
    const AddressMap& map = addressMap();
    // The map's transparent comparator accepts the view directly, so no std::string is allocated
    // per message. Wildcard patterns are not expanded and find no entry.
    const auto found = map.find(std::string_view(pattern));
    if (found == map.end())
        return;
    const OscAddressEntry& entry = found->second;
    if (entry.layer == kGlobalLayer)
        handleGlobal(message, entry);
    else
        handleLayer(message, entry);
}

void OSCInterface::handleGlobal(const osc::ReceivedMessage& message, const OscAddressEntry& entry)
{
    OscValue value;
    // A failed conversion stores nothing and marks no change.
    if (convertArgument(message, entry.type, value))
        m_global.setValue(entry.parameter, value);
}

void OSCInterface::handleLayer(const osc::ReceivedMessage& message, const OscAddressEntry& entry)
{
    // Also guards the array index, and drops messages for layers that do not exist.
    if (entry.layer < 0 || entry.layer >= LayerCount || !m_layers || !m_layers[entry.layer])
        return;
    OscValue value;
    if (convertArgument(message, entry.type, value))
        m_layers[entry.layer]->setValue(entry.parameter, value);
}

// Chooses by the type the address expects; the tag the sender used matters only further down, in
// the argument converters.
bool OSCInterface::convertArgument(const osc::ReceivedMessage& message, int type, OscValue& value)
{
    switch (type) {
    case OscValue::Integer: return toInteger(message, value);
    case OscValue::ColorInteger: return toColorInteger(message, value);
    case OscValue::Float: return toFloat(message, value);
    case OscValue::Point: return toPoint(message, value);
    default: return false;
    }
}

bool OSCInterface::toInteger(const osc::ReceivedMessage& message, OscValue& value)
{
    std::int32_t i = 0;
    // The count is tested before the first argument is dereferenced. Further arguments are
    // ignored.
    if (message.ArgumentCount() < 1 || !argumentToInteger(*message.ArgumentsBegin(), i))
        return false;
    value = OscValue::fromInteger(i);
    return true;
}

bool OSCInterface::toColorInteger(const osc::ReceivedMessage& message, OscValue& value)
{
    std::int32_t i = 0;
    if (message.ArgumentCount() < 1 || !argumentToInteger(*message.ArgumentsBegin(), i))
        return false;
    // Converts exactly like toInteger(); only the kind of OscValue it makes differs.
    value = OscValue::fromColorInteger(i);
    return true;
}

bool OSCInterface::toFloat(const osc::ReceivedMessage& message, OscValue& value)
{
    float f = 0.0f;
    if (message.ArgumentCount() < 1 || !argumentToFloat(*message.ArgumentsBegin(), f))
        return false;
    value = OscValue::fromFloat(f);
    return true;
}

bool OSCInterface::toPoint(const osc::ReceivedMessage& message, OscValue& value)
{
    if (message.ArgumentCount() < 2)
        return false;
    auto argument = message.ArgumentsBegin();
    float x = 0.0f;
    if (!argumentToFloat(*argument, x))
        return false;
    ++argument;
    float y = 0.0f;
    if (!argumentToFloat(*argument, y))
        return false;
    // Assigned once both coordinates have converted, so a bad y never leaves a half-changed point.
    value = OscValue::fromPoint(x, y);
    return true;
}

bool OSCInterface::argumentToInteger(const osc::ReceivedMessageArgument& a, std::int32_t& out)
{
    // The unchecked accessors do not verify the type, so each may be used only under its own tag.
    switch (a.TypeTag()) {
    case osc::INT32_TYPE_TAG: out = a.AsInt32Unchecked(); return true;
    case osc::FLOAT_TYPE_TAG: return roundToInteger(a.AsFloatUnchecked(), out);
    case osc::DOUBLE_TYPE_TAG: return roundToInteger(a.AsDoubleUnchecked(), out);
    case osc::INT64_TYPE_TAG:
        out = static_cast<std::int32_t>(static_cast<std::uint32_t>(a.AsInt64Unchecked()));
        return true;
    case osc::TIME_TAG_TYPE_TAG:
        out = static_cast<std::int32_t>(static_cast<std::uint32_t>(a.AsTimeTagUnchecked()));
        return true;
    // Goes through signed char so that the result does not depend on the platform's char: 0xFF
    // gives -1.
    case osc::CHAR_TYPE_TAG: out = static_cast<signed char>(a.AsCharUnchecked()); return true;
    // Keeps the 32 bits of the packed colour, so 0xFF000000 arrives as -16777216.
    case osc::RGBA_COLOR_TYPE_TAG: out = static_cast<std::int32_t>(a.AsRgbaColorUnchecked()); return true;
    case osc::MIDI_MESSAGE_TYPE_TAG: out = static_cast<std::int32_t>(a.AsMidiMessageUnchecked()); return true;
    // These tags carry no data, the tag is the value; /playbackMode sent with true acts as 1.
    case osc::TRUE_TYPE_TAG: out = 1; return true;
    case osc::FALSE_TYPE_TAG:
    case osc::NIL_TYPE_TAG: out = 0; return true;
    case osc::INFINITUM_TYPE_TAG: out = std::numeric_limits<std::int32_t>::max(); return true;
    default: return false;
    }
}

bool OSCInterface::argumentToFloat(const osc::ReceivedMessageArgument& a, float& out)
{
    switch (a.TypeTag()) {
    // A float holds 24 significant bits, so large integers are rounded: 16777217 becomes 16777216.
    case osc::INT32_TYPE_TAG: out = static_cast<float>(a.AsInt32Unchecked()); return true;
    case osc::FLOAT_TYPE_TAG: return narrowToFloat(a.AsFloatUnchecked(), out);
    case osc::DOUBLE_TYPE_TAG: return narrowToFloat(a.AsDoubleUnchecked(), out);
    case osc::INT64_TYPE_TAG: out = static_cast<float>(a.AsInt64Unchecked()); return true;
    case osc::TIME_TAG_TYPE_TAG: out = static_cast<float>(a.AsTimeTagUnchecked()); return true;
    case osc::CHAR_TYPE_TAG: out = static_cast<float>(static_cast<signed char>(a.AsCharUnchecked())); return true;
    // Converted as an unsigned number, unlike the integer case: 0xFF000000 gives 4278190080.
    case osc::RGBA_COLOR_TYPE_TAG: out = static_cast<float>(a.AsRgbaColorUnchecked()); return true;
    case osc::MIDI_MESSAGE_TYPE_TAG: out = static_cast<float>(a.AsMidiMessageUnchecked()); return true;
    case osc::TRUE_TYPE_TAG: out = 1.0f; return true;
    case osc::FALSE_TYPE_TAG:
    case osc::NIL_TYPE_TAG: out = 0.0f; return true;
    // The largest finite float, so that no infinity gets into the stored values.
    case osc::INFINITUM_TYPE_TAG: out = std::numeric_limits<float>::max(); return true;
    default: return false;
    }
}
