#pragma once

// The effect manager driven against copies of the recording effect library:
// plug-ins A and B are copies of it (their calls are told apart by folder),
// C is a library that does not load. Every call the manager makes into an
// effect shows in the log, in order.
#include <gtest/gtest.h>

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>
#include <initializer_list>
#include <map>
#include <ostream>
#include <vector>

#include "Clip.h"
#include "ClipColorEvent.h"
#include "ClipPluginEvent.h"
#include "ClipSliderEvent.h"
#include "CommandMessage.h"
#include "CommandProcessor.h"
#include "EffectInstance.h"
#include "EffectLayer.h"
#include "EffectManager.h"
#include "Engine.h"
#include "NotificationClient.h"
#include "OffscreenStage.h"
#include "PluginFolder.h"
#include "QtPrinters.h"
#include "Segment.h"
#include "ShowWriter.h"
#include "Track.h"

namespace {

using Posted = std::map<uint16_t, std::vector<uint32_t>>;

const uint32_t PluginA = 0;
const uint32_t PluginB = 1;
const uint32_t BrokenPlugin = 2;
const uint32_t PluginCount = 3;

class Listener : public NotificationClient
{
public:
    void notify(const NotificationManager::NotificationMap& notifications) override
    {
        for (const auto& entry : notifications)
            posted[entry.first] = entry.second ? *entry.second : std::vector<uint32_t>();
    }
    Posted posted;
};

// The state after selecting an effect: reset, both viewports, the sliders
// and the colours of the given layer.
inline QStringList setUpCalls(const QString& tag, int serial, const float sliders[4], const QString& start,
                       const QString& end)
{
    const QString s = QString::number(serial);
    QStringList calls{tag + " reset " + s, tag + " setViewport " + s + " 320 240 1.5 1",
                      tag + " setOverlayViewport " + s + " 800 600 2 1.5"};
    for (int i = 0; i < 4; ++i)
        calls << QStringLiteral("%1 setSlider %2 %3 %4").arg(tag, s).arg(i).arg(double(sliders[i]));
    calls << tag + " setStartColor " + s + " " + start << tag + " setEndColor " + s + " " + end;
    return calls;
}

const QString Black = QStringLiteral("a=0 r=0 g=0 b=0");

class EffectManagerTest : public ::testing::Test
{
protected:
    // FX values whose number forms all show in a saved show.
    static FxSettings sampleFx()
    {
        FxSettings fx;
        fx.blur = 0.125f;
        fx.contrast = 0.3f;
        fx.brightness = -0.2f;
        fx.transform.translate = GlimUtils::sPoint(0.5f, -0.25f);
        fx.transform.scale = GlimUtils::sPoint(2.0f, 1.5f);
        fx.transform.rotate = 90.0f;
        return fx;
    }

    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        const QDir root(scratch.path());
        logPath = root.absoluteFilePath(QStringLiteral("calls.log"));
        PluginFolder::useRecordingLog(logPath);
        pluginFolder = root.absoluteFilePath(QStringLiteral("plugins"));
        install(EFFECTS_RECORDING_PLUGIN, "A");
        install(EFFECTS_RECORDING_PLUGIN, "B");
        install(EFFECTS_BROKEN_LIBRARY, "C");

        Engine::create();
        engine = Engine::instance();
        ASSERT_NE(engine, nullptr);
        manager = engine->effectManager();
        engine->notificationManager()->subscribe(&listener);
        manager->setTouchPadClient(&stage);
        manager->loadPlugins(QDir(pluginFolder));
        ASSERT_EQ(manager->pluginManager().plugins().size(), PluginCount);
        flush();
        takeLog();
    }

    void TearDown() override
    {
        Engine::destroy();
        qunsetenv(PluginFolder::RecordingLogVariable);
        qunsetenv(PluginFolder::RecordingRefuseVariable);
    }

    void install(const char* library, const char* name)
    {
        const QDir root(pluginFolder);
        ASSERT_TRUE(root.mkpath(QString::fromLatin1(name)));
        ASSERT_TRUE(PluginFolder::install(library, QDir(root.absoluteFilePath(QString::fromLatin1(name))),
                                          QStringLiteral("%1.so").arg(QString::fromLatin1(name))));
    }

    QStringList takeLog()
    {
        const QStringList lines = PluginFolder::takeRecordingLog(logPath);
        // Library start-up and shutdown are the plug-in host's business.
        QStringList calls;
        for (const QString& line : lines) {
            if (!line.contains(QStringLiteral(" initialize ")) && !line.contains(QStringLiteral(" shutdown ")))
                calls << line;
        }
        return calls;
    }

    static QStringList only(const QStringList& calls, const QString& operation)
    {
        QStringList matching;
        for (const QString& call : calls) {
            if (call.section(' ', 1, 1) == operation)
                matching << call;
        }
        return matching;
    }

    Posted flush()
    {
        listener.posted.clear();
        engine->notificationManager()->flush();
        return listener.posted;
    }

    // One effect per layer: A, B, A, B (serials A0, B0, A1, B1).
    void selectOnAllLayers()
    {
        manager->setLayerEffect(0, PluginA);
        manager->setLayerEffect(1, PluginB);
        manager->setLayerEffect(2, PluginA);
        manager->setLayerEffect(3, PluginB);
        flush();
        takeLog();
    }

    uint32_t addTrack()
    {
        const int32_t id = manager->trackManager().newTrack();
        EXPECT_GE(id, 0);
        return static_cast<uint32_t>(id);
    }

    void addSegment(uint32_t track, Segment::EnumMode mode, uint32_t source, uint32_t offset, uint32_t duration)
    {
        Segment* segment = new Segment(mode);
        segment->setSource(source);
        segment->setOffset(offset);
        segment->setDuration(duration);
        ASSERT_GE(manager->trackManager().addSegment(track, segment), 0);
    }

    QTemporaryDir scratch;
    QString logPath;
    QString pluginFolder;
    Engine* engine = nullptr;
    EffectManager* manager = nullptr;
    OffscreenStage stage{800, 600};
    Listener listener;
};

inline QDomElement showRoot(QDomDocument& document)
{
    QDomElement root = document.createElement(QStringLiteral("lumaTile"));
    document.appendChild(root);
    return root;
}

// One saved element as a document indented by one space writes it.
// The element as a saved show holds it, indented by one space per level.
inline QString elementText(const QDomElement& root, const char* tag)
{
    QDomDocument document;
    document.appendChild(document.importNode(root.firstChildElement(QString::fromLatin1(tag)), true));
    return QStringLiteral(" ") + QString::fromUtf8(ShowWriter::toBytes(document, 1)).replace(QLatin1Char('\n'), QStringLiteral("\n ")).chopped(1);
}

} // namespace
