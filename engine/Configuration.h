#pragma once

#include "GlimUtils.h"
#include "VersionNumber.h"

#include <QSettings>
#include <QSize>
#include <QString>

#include <cstdint>

// The program's persistent settings: one getter and one setter per key, each
// key with its default in code, plus the program's own version.
//
// Encodings in the store: booleans as 1/0; colours as 0xAARRGGBB; slider and
// zoom values as whole percent (exchanged as 0..1); FX values as signed
// ten-thousandths. GUI thread only.
class Configuration
{
public:
    Configuration();
    virtual ~Configuration();

    Configuration(const Configuration&) = delete;
    Configuration& operator=(const Configuration&) = delete;

    // Start-up: migrates old settings, takes up the program's version and
    // writes every key back so that the store lists them all.
    void initialize();
    // Writes what was set to the store now, not when the event loop next
    // runs or this object goes.
    void sync();

    const VersionNumber& version() const { return m_version; }

    // The default of "Timeline/ClipColor"; kept in memory only.
    void setDefaultClipColor(std::uint32_t argb);

    float timelineZoom() const;
    void setTimelineZoom(float zoom);
    std::uint32_t timelineClipColor() const;
    void setTimelineClipColor(std::uint32_t argb);
    bool timelineRepeat() const;
    void setTimelineRepeat(bool repeat);

    // Sliders without a name have no key: they read as the plain default and
    // setting them does nothing.
    static float sliderDefaultPercent(EnumSliders slider);
    float sliderPercent(EnumSliders slider) const;
    void setSliderPercent(EnumSliders slider, float value);
    GlimUtils::sARGB sliderStartColor() const;
    void setSliderStartColor(const GlimUtils::sARGB& color);
    GlimUtils::sARGB sliderEndColor() const;
    void setSliderEndColor(const GlimUtils::sARGB& color);

    std::uint16_t engineRate() const;
    void setEngineRate(std::uint16_t ms);
    bool effectTextureSmoothing() const;
    void setEffectTextureSmoothing(bool smoothing);
    bool offscreenTextureSmoothing() const;
    void setOffscreenTextureSmoothing(bool smoothing);
    void offscreenTextureTileSize(QSize& size) const;
    void setOffscreenTextureTileSize(const QSize& size);
    void offscreenTextureSize(QSize& size) const;
    void setOffscreenTextureSize(const QSize& size);

    std::uint16_t oscInputPort() const;
    void setOscInputPort(std::uint16_t port);
    std::uint16_t oscInputRate() const;
    void setOscInputRate(std::uint16_t ms);

    std::uint8_t rigInputLayers() const;
    void setRigInputLayers(std::uint8_t layers);
    std::uint16_t rigInputPort() const;
    void setRigInputPort(std::uint16_t port);
    std::uint16_t rigInputUniverse() const;
    void setRigInputUniverse(std::uint16_t universe);
    std::uint16_t rigInputRate() const;
    void setRigInputRate(std::uint16_t ms);

    bool videoOutputStayOnTop() const;
    void setVideoOutputStayOnTop(bool stayOnTop);

    void rigOutputIP(QString& ip) const;
    void setRigOutputIP(const QString& ip);
    bool rigOutputShowOverlay() const;
    void setRigOutputShowOverlay(bool show);
    // When none is stored, a fresh identifier is made (36 characters, no
    // braces) but not stored: the start-up write-back keeps it.
    void rigOutputSourceCID(QString& cid) const;
    void setRigOutputSourceCID(const QString& cid);
    std::uint8_t rigOutputPriority() const;
    void setRigOutputPriority(std::uint8_t priority);
    std::uint16_t rigOutputRate() const;
    void setRigOutputRate(std::uint16_t ms);

    bool debugQuickStart() const;
    void setDebugQuickStart(bool quickStart);
    bool debugShowFPS() const;
    void setDebugShowFPS(bool show);
    bool debugShowDebugWindow() const;
    void setDebugShowDebugWindow(bool show);

    float fxBlur() const;
    void setFxBlur(float value);
    float fxContrast() const;
    void setFxContrast(float value);
    float fxBrightness() const;
    void setFxBrightness(float value);
    float fxScaleX() const;
    void setFxScaleX(float value);
    float fxScaleY() const;
    void setFxScaleY(float value);
    float fxTranslateX() const;
    void setFxTranslateX(float value);
    float fxTranslateY() const;
    void setFxTranslateY(float value);
    float fxRotate() const;
    void setFxRotate(float value);

private:
    void migrateSettings();
    void readFileVersion();
    void rewriteAll();

    bool storedText(const QString& key, QString& text) const;
    std::uint32_t readUInt(const QString& key, std::uint32_t defaultValue) const;
    // The low 16 or 8 bits of the stored number, as the narrower keys keep them.
    std::uint16_t readWord(const QString& key, std::uint16_t defaultValue) const;
    std::uint8_t readByte(const QString& key, std::uint8_t defaultValue) const;
    std::int32_t readInt(const QString& key, std::int32_t defaultValue) const;
    bool readBool(const QString& key, bool defaultValue) const;
    void writeUInt(const QString& key, std::uint32_t value);
    void writeInt(const QString& key, std::int32_t value);
    void writeBool(const QString& key, bool value);
    float readPercent(const QString& key, std::uint32_t defaultPercent) const;
    void writePercent(const QString& key, float value, std::uint32_t defaultPercent);
    float readFx(const QString& key, std::int32_t defaultStored) const;
    void writeFx(const QString& key, float value, std::int32_t defaultStored);
    GlimUtils::sARGB readColor(const QString& key, std::uint32_t defaultArgb) const;
    void writeColor(const QString& key, const GlimUtils::sARGB& color);

    QSettings m_settings;
    std::uint32_t m_defaultClipColor;
    VersionNumber m_version;
};
