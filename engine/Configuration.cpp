/*
 * Turns typed settings into entries of one QSettings store and back. Public getters and setters go
 * through a small set of private read and write helpers that fix the encoding of each kind of
 * value, and nothing is cached apart from the default clip colour and the program version. Getters
 * do not write, so a default reaches the store only when a setter is called with it. initialize()
 * does that for the whole set at start-up, after migrating old entries, and a default clip colour
 * has to be set before then to be the one written.
 */
#include "Configuration.h"

#include <QUuid>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// These two names decide where QSettings keeps the data. With either one changed, existing
// settings are no longer found and the defaults apply again.
const char* const kOrganisation = "QLX";
const char* const kApplication = "lumaTile";

// The key texts are the storage format: renaming one orphans the value saved under the old name,
// and the getter falls back to its default unless migrateSettings() carries the value over.
const QString kTimelineZoom = QStringLiteral("Timeline/Zoom");
const QString kTimelineClipColor = QStringLiteral("Timeline/ClipColor");
const QString kTimelineRepeat = QStringLiteral("Timeline/Repeat");
// sliderKey() appends the slider's name to this prefix. The two colour keys below live in the same
// group, so a slider must not be named "StartColor" or "EndColor", or it would share their entry.
const QString kSliderPrefix = QStringLiteral("Engine/Slider/");
const QString kSliderStartColor = QStringLiteral("Engine/Slider/StartColor");
const QString kSliderEndColor = QStringLiteral("Engine/Slider/EndColor");
const QString kEngineRate = QStringLiteral("Engine/Rate");
const QString kEffectTextureSmoothing = QStringLiteral("Engine/EffectTextureSmoothing");
const QString kOffscreenTextureSmoothing = QStringLiteral("Engine/OffscreenTextureSmoothing");
const QString kOffscreenTileWidth = QStringLiteral("Engine/OffscreenTextureTileWidth");
const QString kOffscreenTileHeight = QStringLiteral("Engine/OffscreenTextureTileHeight");
const QString kOffscreenWidth = QStringLiteral("Engine/OffscreenTextureWidth");
const QString kOffscreenHeight = QStringLiteral("Engine/OffscreenTextureHeight");
const QString kOscInputPort = QStringLiteral("Input/OSC/Port");
const QString kOscInputRate = QStringLiteral("Input/OSC/Rate");
const QString kRigInputLayers = QStringLiteral("Input/Rig/Layers");
const QString kRigInputPort = QStringLiteral("Input/Rig/Port");
const QString kRigInputUniverse = QStringLiteral("Input/Rig/Universe");
const QString kRigInputRate = QStringLiteral("Input/Rig/Rate");
const QString kVideoOutputStayOnTop = QStringLiteral("Output/Video/StayOnTop");
const QString kRigOutputIP = QStringLiteral("Output/Rig/IP");
const QString kRigOutputShowOverlay = QStringLiteral("Output/Rig/ShowOverlay");
const QString kRigOutputSourceCID = QStringLiteral("Output/Rig/SourceCID");
const QString kRigOutputPriority = QStringLiteral("Output/Rig/Priority");
const QString kRigOutputRate = QStringLiteral("Output/Rig/Rate");
const QString kDebugQuickStart = QStringLiteral("Debug/QuickStart");
const QString kDebugShowFPS = QStringLiteral("Debug/ShowFPS");
const QString kDebugShowDebugWindow = QStringLiteral("Debug/ShowDebugWindow");
const QString kFxBlur = QStringLiteral("FX/Blur");
const QString kFxContrast = QStringLiteral("FX/Contrast");
const QString kFxBrightness = QStringLiteral("FX/Brightness");
const QString kFxScaleX = QStringLiteral("FX/ScaleX");
const QString kFxScaleY = QStringLiteral("FX/ScaleY");
const QString kFxTranslateX = QStringLiteral("FX/TranslateX");
const QString kFxTranslateY = QStringLiteral("FX/TranslateY");
const QString kFxRotate = QStringLiteral("FX/Rotate");
const QString kVersion = QStringLiteral("Version");

// Defaults are given in stored form, not in the form the getters return: 50 here means a zoom of
// 0.5.
constexpr std::uint32_t kDefaultZoomPercent = 50;
constexpr std::uint32_t kIntensityDefaultPercent = 100;
constexpr std::uint32_t kSliderDefaultPercent = 50;
// Alpha, red, green and blue from the top byte down: FF, FF, A0, 00.
constexpr std::uint32_t kDefaultStartColor = 0xFFFFA000u;
constexpr std::uint32_t kDefaultEndColor = 0xFFFA00FFu;
constexpr std::uint16_t kDefaultEngineRate = 10;
constexpr std::int32_t kDefaultTileSide = 256;
constexpr std::int32_t kDefaultOffscreenSide = 256;
constexpr std::uint16_t kDefaultOscInputRate = 10;
constexpr std::uint8_t kDefaultRigInputLayers = 1;
constexpr std::uint16_t kDefaultRigInputRate = 22;
constexpr std::uint8_t kDefaultRigOutputPriority = 100;
constexpr std::uint16_t kDefaultRigOutputRate = 22;
constexpr std::int32_t kFxDefaultZero = 0;
// Divided by kFxScale this is 1.0, the neutral factor for the two scale settings.
constexpr std::int32_t kFxDefaultUnit = 10000;

constexpr float kPercentScale = 100.0f;
constexpr std::uint32_t kPercentMax = 100;
constexpr double kFxScale = 10000.0;

// Masks for the narrower keys. They keep the low bits rather than limiting the value to the
// largest one that fits.
constexpr std::uint32_t kByteMask = 0xFFu;
constexpr std::uint32_t kWordMask = 0xFFFFu;

// Settings written by versions up to this one hold an engine rate and an
// off-screen smoothing flag that must give way to today's defaults.
const VersionNumber kLastVersionWithOldEngineKeys(0, 0, 0, 9);

// Empty for a slider without a name: such a slider has no key.
QString sliderKey(EnumSliders slider)
{
    // A null name has to be caught before it is appended. The empty key that results is the signal
    // sliderPercent() and setSliderPercent() test for.
    const char* name = GlimUtils::sliderName(slider);
    return name ? kSliderPrefix + QLatin1String(name) : QString();
}

// A float-valued key whose text is NaN or overflows to infinity was not
// written by us; it counts as unreadable rather than as the number 0.
bool isNonFiniteNumber(const QString& text)
{
    return !std::isfinite(text.toDouble());
}

} // namespace

Configuration::Configuration()
    : m_settings(QString::fromLatin1(kOrganisation), QString::fromLatin1(kApplication))
    , m_defaultClipColor(0)
{
}

Configuration::~Configuration()
{
    // The debug console of other platforms is standard output here, so there
    // is nothing to release; QSettings writes pending changes on destruction.
}

void Configuration::initialize()
{
    // The order matters. Migration needs the version left by the previous run, which rewriteAll()
    // overwrites, and rewriteAll() writes m_version, which readFileVersion() has to fill first.
    migrateSettings();
    readFileVersion();
    rewriteAll();
    // "Debug/ShowDebugWindow" opens nothing: diagnostics already go to
    // standard output, which is the terminal the program was started from.
}

void Configuration::sync()
{
    // QSettings also uses this call to pick up changes that other processes made to the same
    // store, so getters may return different values afterwards.
    m_settings.sync();
}

void Configuration::setDefaultClipColor(std::uint32_t argb)
{
    // Used only while the key is absent. rewriteAll() stores the colour, so a call after
    // initialize() no longer affects what timelineClipColor() returns.
    m_defaultClipColor = argb;
}

void Configuration::migrateSettings()
{
    const VersionNumber stored = VersionNumber::fromString(m_settings.value(kVersion).toString());
    if (stored <= kLastVersionWithOldEngineKeys) {
        // Removing them lets the write-back store today's defaults.
        m_settings.remove(kEngineRate);
        m_settings.remove(kOffscreenTextureSmoothing);
    }
}

// The version comes from build macros, not from the store. Unless all four are defined, m_version
// keeps its default-constructed value, and rewriteAll() stores that.
void Configuration::readFileVersion()
{
#if defined(LUMA_VERSION_MAJOR) && defined(LUMA_VERSION_MINOR) && defined(LUMA_VERSION_BUILD) \
    && defined(LUMA_VERSION_REVISION)
    // "+ 0" turns a part that the build left empty into 0.
    constexpr unsigned long kMajor = LUMA_VERSION_MAJOR + 0;
    constexpr unsigned long kMinor = LUMA_VERSION_MINOR + 0;
    constexpr unsigned long kBuild = LUMA_VERSION_BUILD + 0;
    constexpr unsigned long kRevision = LUMA_VERSION_REVISION + 0;
    // The casts below would silently drop high bits, turning a part of 65536 into 0, so a part
    // that is too large stops the build instead.
    static_assert(kMajor <= kWordMask && kMinor <= kWordMask && kBuild <= kWordMask
                      && kRevision <= kWordMask,
                  "every part of the program version must fit 16 bits");
    m_version.set(static_cast<quint16>(kMajor), static_cast<quint16>(kMinor),
                  static_cast<quint16>(kBuild), static_cast<quint16>(kRevision));
#endif
}

void Configuration::rewriteAll()
{
    // Each getter and setter pair also normalises what is stored. An absent key gets its default,
    // a zoom of 250 is read as 1.0 and written back as 100, and a 16-bit key holding 70000 becomes
    // 4464. A key added to this class needs a line here too, or it stays unlisted until someone
    // sets it.
    setTimelineZoom(timelineZoom());
    setTimelineClipColor(timelineClipColor());
    setTimelineRepeat(timelineRepeat());
    setDebugShowDebugWindow(debugShowDebugWindow());
    setDebugShowFPS(debugShowFPS());
    setDebugQuickStart(debugQuickStart());
    setRigOutputRate(rigOutputRate());
    setRigOutputPriority(rigOutputPriority());
    QString text;
    rigOutputSourceCID(text);
    // This must store the very text just read: with no identifier in the store, a second call of
    // the getter would make a different one.
    setRigOutputSourceCID(text);
    setRigOutputShowOverlay(rigOutputShowOverlay());
    // The getter assigns its argument in every case, so the identifier still held in text cannot
    // end up under the IP key.
    rigOutputIP(text);
    setRigOutputIP(text);
    setVideoOutputStayOnTop(videoOutputStayOnTop());
    setRigInputRate(rigInputRate());
    setRigInputUniverse(rigInputUniverse());
    setRigInputPort(rigInputPort());
    setRigInputLayers(rigInputLayers());
    setOscInputRate(oscInputRate());
    setOscInputPort(oscInputPort());
    QSize size;
    offscreenTextureSize(size);
    setOffscreenTextureSize(size);
    offscreenTextureTileSize(size);
    setOffscreenTextureTileSize(size);
    setOffscreenTextureSmoothing(offscreenTextureSmoothing());
    setEffectTextureSmoothing(effectTextureSmoothing());
    setEngineRate(engineRate());
    // Relies on the slider values running from 0 to SliderCount - 1 without gaps. Sliders without
    // a name pass through harmlessly, since their setter returns before writing.
    for (int i = 0; i < GlimUtils::SliderCount; ++i) {
        const EnumSliders slider = static_cast<EnumSliders>(i);
        setSliderPercent(slider, sliderPercent(slider));
    }
    setSliderStartColor(sliderStartColor());
    setSliderEndColor(sliderEndColor());
    setFxBlur(fxBlur());
    setFxContrast(fxContrast());
    setFxBrightness(fxBrightness());
    setFxScaleX(fxScaleX());
    setFxScaleY(fxScaleY());
    setFxTranslateX(fxTranslateX());
    setFxTranslateY(fxTranslateY());
    setFxRotate(fxRotate());
    m_settings.setValue(kVersion, m_version.toString());
}

// ---- encodings ------------------------------------------------------------

// Numbers are always read from their text, so a value behaves the same
// whether it was just set in this process or read back from the file.
bool Configuration::storedText(const QString& key, QString& text) const
{
    // An invalid QVariant means the key is absent, and text is then left untouched. A key that is
    // present with empty text still counts as stored, so the numeric readers turn it into 0 and
    // not into their default.
    const QVariant value = m_settings.value(key);
    if (!value.isValid())
        return false;
    text = value.toString();
    return true;
}

// The default covers only an absent key. Text that toUInt() cannot convert, such as "12.5", "0x10"
// or the too large 4294967296, reads as 0.
std::uint32_t Configuration::readUInt(const QString& key, std::uint32_t defaultValue) const
{
    QString text;
    return storedText(key, text) ? text.toUInt() : defaultValue;
}

std::uint16_t Configuration::readWord(const QString& key, std::uint16_t defaultValue) const
{
    // A stored 70000 comes back as 70000 - 65536 = 4464. The defaults passed in already fit 16
    // bits, so the mask leaves them as they are.
    return static_cast<std::uint16_t>(readUInt(key, defaultValue) & kWordMask);
}

std::uint8_t Configuration::readByte(const QString& key, std::uint8_t defaultValue) const
{
    // Same wrap at 256: a stored 300 reads as 44, and 256 reads as 0.
    return static_cast<std::uint8_t>(readUInt(key, defaultValue) & kByteMask);
}

std::int32_t Configuration::readInt(const QString& key, std::int32_t defaultValue) const
{
    QString text;
    // As with readUInt(), unreadable or overflowing text gives 0, not the default.
    return storedText(key, text) ? text.toInt() : defaultValue;
}

bool Configuration::readBool(const QString& key, bool defaultValue) const
{
    // Any non-zero number counts as true. The word "true" converts to 0 and so reads as false,
    // which is why writeBool() stores digits.
    return readUInt(key, defaultValue ? 1u : 0u) != 0;
}

void Configuration::writeUInt(const QString& key, std::uint32_t value)
{
    m_settings.setValue(key, static_cast<uint>(value));
}

void Configuration::writeInt(const QString& key, std::int32_t value)
{
    m_settings.setValue(key, static_cast<int>(value));
}

void Configuration::writeBool(const QString& key, bool value)
{
    writeUInt(key, value ? 1u : 0u);
}

float Configuration::readPercent(const QString& key, std::uint32_t defaultPercent) const
{
    // Three cases: an absent key gives the default, a whole number is taken as it stands, and text
    // that fails to convert gives 0 or, if it is NaN or infinite, the default. The clamp then
    // limits the result, so 50 becomes 0.5 and 250 becomes 1.0.
    std::uint32_t stored = defaultPercent;
    QString text;
    if (storedText(key, text)) {
        bool ok = false;
        stored = text.toUInt(&ok);
        // The failed conversion has already put 0 into stored, so the default has to be assigned
        // again. Text such as "12.5" also fails but is finite, and keeps the 0.
        if (!ok && isNonFiniteNumber(text))
            stored = defaultPercent;
    }
    return GlimUtils::clamp(0.0f, 1.0f, static_cast<float>(stored) / kPercentScale);
}

void Configuration::writePercent(const QString& key, float value, std::uint32_t defaultPercent)
{
    std::uint32_t stored = defaultPercent;
    // NaN has to be sorted out first: it passes through std::clamp unchanged, and lround has no
    // defined result for it. With NaN excluded, 0.567 is stored as 57, 1.7 as 100 and -0.2 as 0.
    if (!std::isnan(value)) {
        // Clamping before rounding keeps lround inside its range; infinities
        // land on the ends of the scale.
        const double scaled = std::clamp(static_cast<double>(value) * kPercentScale, 0.0,
                                         static_cast<double>(kPercentMax));
        stored = static_cast<std::uint32_t>(std::lround(scaled));
    }
    writeUInt(key, stored);
}

float Configuration::readFx(const QString& key, std::int32_t defaultStored) const
{
    // Works like readPercent() but signed and without a range limit: 25000 reads as 2.5 and -5000
    // as -0.5. The stored text must be a whole number, so "1.5" reads as 0.
    std::int32_t stored = defaultStored;
    QString text;
    if (storedText(key, text)) {
        bool ok = false;
        stored = text.toInt(&ok);
        if (!ok && isNonFiniteNumber(text))
            stored = defaultStored;
    }
    // The division is done in double and narrowed once. Stored magnitudes up to 8000000, a value
    // of 800, survive a read and write-back unchanged; much larger ones may shift, because a float
    // has only 24 significant bits.
    return static_cast<float>(stored / kFxScale);
}

void Configuration::writeFx(const QString& key, float value, std::int32_t defaultStored)
{
    std::int32_t stored = defaultStored;
    // Infinities are replaced by the default here, whereas writePercent() sends them to the ends
    // of its scale. Finite values too large for the store are clamped: 1.25 is stored as 12500,
    // and 300000 as 2147483647.
    if (std::isfinite(value)) {
        // The product is exact in double; clamping it first keeps the
        // conversion to a 32-bit integer defined for any finite float.
        const double scaled = std::clamp(static_cast<double>(value) * kFxScale,
                                         static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                                         static_cast<double>(std::numeric_limits<std::int32_t>::max()));
        stored = static_cast<std::int32_t>(std::lround(scaled));
    }
    writeInt(key, stored);
}

GlimUtils::sARGB Configuration::readColor(const QString& key, std::uint32_t defaultArgb) const
{
    GlimUtils::sARGB color;
    // The colour is stored as a decimal number, 4294942720 for 0xFFFFA000. Hexadecimal text typed
    // into the store does not convert and reads as 0.
    GlimUtils::uintToARGB(readUInt(key, defaultArgb), color);
    return color;
}

void Configuration::writeColor(const QString& key, const GlimUtils::sARGB& color)
{
    std::uint32_t argb = 0;
    GlimUtils::argbToUInt(color, argb);
    writeUInt(key, argb);
}

// ---- timeline -------------------------------------------------------------

float Configuration::timelineZoom() const
{
    return readPercent(kTimelineZoom, kDefaultZoomPercent);
}

void Configuration::setTimelineZoom(float zoom)
{
    // Getter and setter name the same default, so an absent key and a NaN passed in both end up as
    // 50 percent. The slider and FX pairs follow the same rule.
    writePercent(kTimelineZoom, zoom, kDefaultZoomPercent);
}

std::uint32_t Configuration::timelineClipColor() const
{
    // Without an earlier setDefaultClipColor() the fallback is 0.
    return readUInt(kTimelineClipColor, m_defaultClipColor);
}

void Configuration::setTimelineClipColor(std::uint32_t argb)
{
    writeUInt(kTimelineClipColor, argb);
}

bool Configuration::timelineRepeat() const
{
    return readBool(kTimelineRepeat, false);
}

void Configuration::setTimelineRepeat(bool repeat)
{
    writeBool(kTimelineRepeat, repeat);
}

// ---- sliders --------------------------------------------------------------

float Configuration::sliderDefaultPercent(EnumSliders slider)
{
    // The result is in percent, 100 or 50, while sliderPercent() and setSliderPercent() exchange
    // 0..1. Divide by 100 before passing it to the setter, or it is clamped to full scale.
    return static_cast<float>(slider == SliderIntensity ? kIntensityDefaultPercent
                                                        : kSliderDefaultPercent);
}

float Configuration::sliderPercent(EnumSliders slider) const
{
    const std::uint32_t defaultPercent = static_cast<std::uint32_t>(sliderDefaultPercent(slider));
    const QString key = sliderKey(slider);
    // An empty string is no valid QSettings key, so the store is not asked at all; the default is
    // scaled here just as readPercent() would do it.
    if (key.isEmpty())
        return GlimUtils::clamp(0.0f, 1.0f, static_cast<float>(defaultPercent) / kPercentScale);
    return readPercent(key, defaultPercent);
}

void Configuration::setSliderPercent(EnumSliders slider, float value)
{
    const QString key = sliderKey(slider);
    if (key.isEmpty())
        return;
    writePercent(key, value, static_cast<std::uint32_t>(sliderDefaultPercent(slider)));
}

GlimUtils::sARGB Configuration::sliderStartColor() const
{
    return readColor(kSliderStartColor, kDefaultStartColor);
}

void Configuration::setSliderStartColor(const GlimUtils::sARGB& color)
{
    writeColor(kSliderStartColor, color);
}

GlimUtils::sARGB Configuration::sliderEndColor() const
{
    return readColor(kSliderEndColor, kDefaultEndColor);
}

void Configuration::setSliderEndColor(const GlimUtils::sARGB& color)
{
    writeColor(kSliderEndColor, color);
}

// ---- engine ---------------------------------------------------------------

std::uint16_t Configuration::engineRate() const
{
    // Once migrateSettings() has removed an old entry, this returns 10, and rewriteAll() stores
    // that.
    return readWord(kEngineRate, kDefaultEngineRate);
}

void Configuration::setEngineRate(std::uint16_t ms)
{
    writeUInt(kEngineRate, ms);
}

bool Configuration::effectTextureSmoothing() const
{
    return readBool(kEffectTextureSmoothing, true);
}

void Configuration::setEffectTextureSmoothing(bool smoothing)
{
    writeBool(kEffectTextureSmoothing, smoothing);
}

bool Configuration::offscreenTextureSmoothing() const
{
    return readBool(kOffscreenTextureSmoothing, true);
}

void Configuration::setOffscreenTextureSmoothing(bool smoothing)
{
    writeBool(kOffscreenTextureSmoothing, smoothing);
}

void Configuration::offscreenTextureTileSize(QSize& size) const
{
    // Width and height are separate keys and fall back separately: with only a width of 512
    // stored, the result is 512 x 256. No range is applied, so a zero or negative side comes
    // through as stored.
    size = QSize(readInt(kOffscreenTileWidth, kDefaultTileSide),
                 readInt(kOffscreenTileHeight, kDefaultTileSide));
}

void Configuration::setOffscreenTextureTileSize(const QSize& size)
{
    writeInt(kOffscreenTileWidth, size.width());
    writeInt(kOffscreenTileHeight, size.height());
}

void Configuration::offscreenTextureSize(QSize& size) const
{
    size = QSize(readInt(kOffscreenWidth, kDefaultOffscreenSide),
                 readInt(kOffscreenHeight, kDefaultOffscreenSide));
}

void Configuration::setOffscreenTextureSize(const QSize& size)
{
    writeInt(kOffscreenWidth, size.width());
    writeInt(kOffscreenHeight, size.height());
}

// ---- input ----------------------------------------------------------------

std::uint16_t Configuration::oscInputPort() const
{
    // An absent port, an unreadable one and a stored 0 all read as 0, so callers cannot tell them
    // apart. The rig input's port and universe behave the same way.
    return readWord(kOscInputPort, 0);
}

void Configuration::setOscInputPort(std::uint16_t port)
{
    writeUInt(kOscInputPort, port);
}

std::uint16_t Configuration::oscInputRate() const
{
    return readWord(kOscInputRate, kDefaultOscInputRate);
}

void Configuration::setOscInputRate(std::uint16_t ms)
{
    writeUInt(kOscInputRate, ms);
}

std::uint8_t Configuration::rigInputLayers() const
{
    // Absent gives 1, but unreadable text gives 0, so a caller can receive 0 layers.
    return readByte(kRigInputLayers, kDefaultRigInputLayers);
}

void Configuration::setRigInputLayers(std::uint8_t layers)
{
    writeUInt(kRigInputLayers, layers);
}

std::uint16_t Configuration::rigInputPort() const
{
    return readWord(kRigInputPort, 0);
}

void Configuration::setRigInputPort(std::uint16_t port)
{
    writeUInt(kRigInputPort, port);
}

std::uint16_t Configuration::rigInputUniverse() const
{
    return readWord(kRigInputUniverse, 0);
}

void Configuration::setRigInputUniverse(std::uint16_t universe)
{
    writeUInt(kRigInputUniverse, universe);
}

std::uint16_t Configuration::rigInputRate() const
{
    return readWord(kRigInputRate, kDefaultRigInputRate);
}

void Configuration::setRigInputRate(std::uint16_t ms)
{
    writeUInt(kRigInputRate, ms);
}

// ---- output ---------------------------------------------------------------

bool Configuration::videoOutputStayOnTop() const
{
    return readBool(kVideoOutputStayOnTop, true);
}

void Configuration::setVideoOutputStayOnTop(bool stayOnTop)
{
    writeBool(kVideoOutputStayOnTop, stayOnTop);
}

void Configuration::rigOutputIP(QString& ip) const
{
    // The text is handed over as stored, with no check of its form; an absent key gives an empty
    // string.
    ip = m_settings.value(kRigOutputIP, QString()).toString();
}

void Configuration::setRigOutputIP(const QString& ip)
{
    m_settings.setValue(kRigOutputIP, ip);
}

bool Configuration::rigOutputShowOverlay() const
{
    return readBool(kRigOutputShowOverlay, true);
}

void Configuration::setRigOutputShowOverlay(bool show)
{
    writeBool(kRigOutputShowOverlay, show);
}

void Configuration::rigOutputSourceCID(QString& cid) const
{
    cid = m_settings.value(kRigOutputSourceCID, QString()).toString();
    // An empty stored text counts as none, which matters because setRigOutputSourceCID() accepts
    // one. Until a result is stored, each call makes a new identifier.
    if (cid.isEmpty()) {
        // QUuid's text form is the usual 8-4-4-4-12 groups inside braces.
        const QString braced = QUuid::createUuid().toString();
        // The braced form has 38 characters; taking 36 from position 1 drops both braces.
        cid = braced.mid(1, braced.size() - 2);
    }
}

void Configuration::setRigOutputSourceCID(const QString& cid)
{
    m_settings.setValue(kRigOutputSourceCID, cid);
}

std::uint8_t Configuration::rigOutputPriority() const
{
    // The whole range 0 to 255 can come back; no narrower limit is applied here.
    return readByte(kRigOutputPriority, kDefaultRigOutputPriority);
}

void Configuration::setRigOutputPriority(std::uint8_t priority)
{
    writeUInt(kRigOutputPriority, priority);
}

std::uint16_t Configuration::rigOutputRate() const
{
    return readWord(kRigOutputRate, kDefaultRigOutputRate);
}

void Configuration::setRigOutputRate(std::uint16_t ms)
{
    writeUInt(kRigOutputRate, ms);
}

// ---- debug ----------------------------------------------------------------

bool Configuration::debugQuickStart() const
{
    return readBool(kDebugQuickStart, false);
}

void Configuration::setDebugQuickStart(bool quickStart)
{
    writeBool(kDebugQuickStart, quickStart);
}

bool Configuration::debugShowFPS() const
{
    return readBool(kDebugShowFPS, false);
}

void Configuration::setDebugShowFPS(bool show)
{
    writeBool(kDebugShowFPS, show);
}

bool Configuration::debugShowDebugWindow() const
{
    return readBool(kDebugShowDebugWindow, false);
}

void Configuration::setDebugShowDebugWindow(bool show)
{
    writeBool(kDebugShowDebugWindow, show);
}

// ---- FX -------------------------------------------------------------------

float Configuration::fxBlur() const { return readFx(kFxBlur, kFxDefaultZero); }
// FX values are kept in steps of 0.0001. On each pair the default serves for an absent key when
// reading and for NaN or infinity when writing.
void Configuration::setFxBlur(float value) { writeFx(kFxBlur, value, kFxDefaultZero); }
float Configuration::fxContrast() const { return readFx(kFxContrast, kFxDefaultZero); }
void Configuration::setFxContrast(float value) { writeFx(kFxContrast, value, kFxDefaultZero); }
float Configuration::fxBrightness() const { return readFx(kFxBrightness, kFxDefaultZero); }
void Configuration::setFxBrightness(float value) { writeFx(kFxBrightness, value, kFxDefaultZero); }
// An absent scale reads as 1.0, but a stored 0 or text that is no number gives 0.0.
float Configuration::fxScaleX() const { return readFx(kFxScaleX, kFxDefaultUnit); }
void Configuration::setFxScaleX(float value) { writeFx(kFxScaleX, value, kFxDefaultUnit); }
float Configuration::fxScaleY() const { return readFx(kFxScaleY, kFxDefaultUnit); }
void Configuration::setFxScaleY(float value) { writeFx(kFxScaleY, value, kFxDefaultUnit); }
float Configuration::fxTranslateX() const { return readFx(kFxTranslateX, kFxDefaultZero); }
void Configuration::setFxTranslateX(float value) { writeFx(kFxTranslateX, value, kFxDefaultZero); }
float Configuration::fxTranslateY() const { return readFx(kFxTranslateY, kFxDefaultZero); }
void Configuration::setFxTranslateY(float value) { writeFx(kFxTranslateY, value, kFxDefaultZero); }
// The angle is not wrapped: 720 is stored as 7200000 and comes back as 720.
float Configuration::fxRotate() const { return readFx(kFxRotate, kFxDefaultZero); }
void Configuration::setFxRotate(float value) { writeFx(kFxRotate, value, kFxDefaultZero); }
