// The rig output inside the engine: its RigInput and RigOutput elements, the
// settings an installed patch takes, the notifications it posts, and rig-input
// commands reaching the engine's own effect manager.
#include "CommandMessage.h"
#include "CommandProcessor.h"
#include "Configuration.h"
#include "EffectLayer.h"
#include "Engine.h"
#include "NotificationClient.h"
#include "NotificationManager.h"
#include "Patch.h"
#include "sACNOutput.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

#include <set>
#include <string>
#include <vector>

namespace {

constexpr const char* kCid = "0f5d2c6e-3a41-4b7e-8d19-6c2a90e4b7f3";

// Gathers the codes of delivered notifications. Being a set, it drops repeats and order, and it
// grows until notified() clears it, so the tests can compare which codes came but not how often.
class CodeRecorder : public NotificationClient
{
public:
    void notify(const NotificationManager::NotificationMap& notifications) override
    {
        // The map's key is the notification code; what it maps to is ignored.
        for (const auto& entry : notifications)
            codes.insert(entry.first);
    }
    std::set<uint16_t> codes;
};

QString elementText(const QDomElement& element)
{
    QString text;
    QTextStream stream(&text);
    element.save(stream, 0);
    return text;
}

class RigShow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The skip must come before the first clear() below, which wipes a persistent settings
        // store. It leaves SetUp with engine still null, which TearDown relies on.
        if (!qEnvironmentVariableIsSet("LUMA_TEST_SCRATCH"))
            GTEST_SKIP() << "run through tests/run_test.sh, which isolates the settings store";
        QSettings("QLX", "lumaTile").clear();
        Engine::create();
        engine = Engine::instance();
        // CID and rate are set before any show is loaded, because an installed patch takes them
        // from the configuration and not from its XML.
        engine->configuration()->setRigOutputSourceCID(kCid);
        engine->configuration()->setRigOutputRate(33);
        engine->notificationManager()->subscribe(&recorder);
        output = engine->sacnOutput();
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp. Returning here leaves the settings store
        // untouched as well.
        if (!engine)
            return;
        // Unsubscribing has to precede destroy(), since the manager is reached through the engine.
        engine->notificationManager()->unsubscribe(&recorder);
        Engine::destroy();
        QSettings("QLX", "lumaTile").clear();
    }

    // Returns only the codes delivered by this flush: older ones are cleared first. Calling it
    // without using the result discards whatever is pending, so that the next call starts fresh.
    std::set<uint16_t> notified()
    {
        recorder.codes.clear();
        engine->notificationManager()->flush();
        return recorder.codes;
    }

    // Wraps the body in one root element, since it may hold RigInput and RigOutput side by side.
    // Returns the output's own verdict, which some tests expect to be false; malformed XML is
    // reported as a separate failure.
    bool load(const QString& body)
    {
        QDomDocument document;
        EXPECT_TRUE(document.setContent("<lumaTile>" + body + "</lumaTile>"));
        return output->load(nullptr, document.documentElement());
    }

    Engine* engine = nullptr;
    sACNOutput* output = nullptr;
    CodeRecorder recorder;
};

const QString kInput = "<RigInput Universe=\"12\" Port=\"100\" Layers=\"3\"/>";
// Footprints are spelled out because the saved text must match this exactly. Index 21 is 3 * 7,
// the red byte of the last of the 4 x 2 pixels. Port 505 with footprint 8 ends at 513, one channel
// past a 512-slot universe, and must still come back as 8.
const QString kPatch = "<Patch Priority=\"150\" Width=\"4\" Height=\"2\"><Universes>"
                       "<Universe Id=\"1\"><Lamps>"
                       "<Lamp Port=\"0\" Mode=\"RGB\" Index=\"0\" Footprint=\"3\"/>"
                       "<Lamp Port=\"3\" Mode=\"CYM16\" Index=\"3\" Footprint=\"6\"/>"
                       "</Lamps></Universe>"
                       "<Universe Id=\"9\"><Lamps>"
                       "<Lamp Port=\"505\" Mode=\"7Color\" Index=\"21\" Footprint=\"8\"/>"
                       "</Lamps></Universe>"
                       "</Universes></Patch>";

// The output holds the rig input of kInput and runs, and saves kInput and
// kPatch again as they were.
void expectTheShowsRig(sACNOutput* output)
{
    uint16_t universe = 0, port = 0;
    uint8_t layers = 0;
    output->rigInput(universe, port, layers);
    EXPECT_EQ(12, universe);
    EXPECT_EQ(100, port);
    EXPECT_EQ(3, layers);
    EXPECT_TRUE(output->isThreadRunning());

    QDomDocument saved;
    QDomElement root = saved.createElement("lumaTile");
    saved.appendChild(root);
    ASSERT_TRUE(output->save(nullptr, root));
    QDomDocument original;
    original.setContent("<lumaTile>" + kInput + "<RigOutput>" + kPatch + "</RigOutput></lumaTile>");
    // Comparing the whole root as text covers every attribute and lamp, and also that RigInput is
    // written before RigOutput.
    EXPECT_EQ(elementText(original.documentElement()), elementText(root));
}

TEST_F(RigShow, ElementsLoadInstallAndSaveAsTheyWere)
{
    ASSERT_TRUE(load(kInput + "<RigOutput>" + kPatch + "</RigOutput>"));
    EXPECT_EQ((std::set<uint16_t>{NotificationManager::PatchChanged, NotificationManager::InputSettingsChanged}),
              notified());

    const Patch* patch = output->patch();
    ASSERT_NE(nullptr, patch);
    EXPECT_EQ(150, patch->priority());
    // The patch XML carries no rate: 33 is the value SetUp put in the configuration.
    EXPECT_EQ(33, patch->rate());
    EXPECT_STREQ("lumaTile", patch->sourceName());
    EXPECT_STREQ(kCid, patch->sourceCID());
    uint16_t priority = 0;
    EXPECT_TRUE(output->patchPriority(priority));
    EXPECT_EQ(150, priority);
    // A failed ASSERT inside the helper only leaves the helper; this wrapper ends the test too.
    ASSERT_NO_FATAL_FAILURE(expectTheShowsRig(output));

    // The same input values again change nothing.
    ASSERT_TRUE(load(kInput + "<RigOutput/>"));
    // An empty RigOutput removes the patch, hence PatchChanged; InputSettingsChanged is absent
    // because 12, 100 and 3 were already set.
    EXPECT_EQ(std::set<uint16_t>{NotificationManager::PatchChanged}, notified());
    EXPECT_EQ(nullptr, output->patch());
    QDomDocument empty;
    QDomElement emptyRoot = empty.createElement("lumaTile");
    empty.appendChild(emptyRoot);
    ASSERT_TRUE(output->save(nullptr, emptyRoot));
    const QDomElement savedInput = emptyRoot.firstChildElement("RigInput");
    EXPECT_EQ("12", savedInput.attribute("Universe"));
    EXPECT_EQ("100", savedInput.attribute("Port"));
    EXPECT_EQ("3", savedInput.attribute("Layers"));
    const QDomElement savedOutput = emptyRoot.firstChildElement("RigOutput");
    // Without a patch an empty RigOutput is still written. It matters because a show lacking that
    // element makes load() return false.
    ASSERT_FALSE(savedOutput.isNull());
    EXPECT_FALSE(savedOutput.hasChildNodes());
}

TEST_F(RigShow, ASavedShowBringsItsPatchAndRigInputBackThroughTheEngine)
{
    ASSERT_TRUE(load(kInput + "<RigOutput>" + kPatch + "</RigOutput>"));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("rig.xml");
    ASSERT_TRUE(engine->saveShow(path));

    // Another input and no patch in between, so that only the file can bring
    // them back.
    ASSERT_TRUE(load("<RigInput Universe=\"5\" Port=\"7\" Layers=\"1\"/><RigOutput/>"));
    ASSERT_EQ(nullptr, output->patch());

    EXPECT_TRUE(engine->openShow(path));
    const Patch* patch = output->patch();
    ASSERT_NE(nullptr, patch);
    EXPECT_EQ(150, patch->priority());
    // Every lamp of both universes came back as it was saved.
    expectTheShowsRig(output);
}

TEST_F(RigShow, ABrokenOrMissingRigOutputKeepsTheRigInputRunning)
{
    struct Case
    {
        const char* what;
        QString body;
        // What load() must return: false only when the RigOutput element itself is absent.
        // Unusable contents still give true, just without a patch.
        bool result;
    };
    // The last grid has 70000 * 70000 = 4,900,000,000 pixels, more than 32 bits can count even
    // before the three bytes per pixel.
    const std::vector<Case> cases = {
        {"patch without a priority", kInput + "<RigOutput><Patch Width=\"1\" Height=\"1\"/></RigOutput>", true},
        {"no patch element", kInput + "<RigOutput><Other/></RigOutput>", true},
        {"no rig output", kInput, false},
        {"a grid beyond any frame", kInput + "<RigOutput><Patch Priority=\"1\" Width=\"70000\" Height=\"70000\"/></RigOutput>",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an installed patch, so the PatchChanged expected below can only
        // come from its removal.
        ASSERT_TRUE(load(kInput + "<RigOutput>" + kPatch + "</RigOutput>"));
        ASSERT_NE(nullptr, output->patch());
        // Drops the codes of the good load, which in the first round include InputSettingsChanged.
        notified();

        EXPECT_EQ(c.result, load(c.body));
        EXPECT_EQ(nullptr, output->patch());
        EXPECT_EQ(std::set<uint16_t>{NotificationManager::PatchChanged}, notified());
        EXPECT_TRUE(output->isRigInputActive());
        EXPECT_TRUE(output->isThreadRunning()) << "the rig input stopped with the patch";
    }

    // A show without a RigInput element keeps the current input settings.
    EXPECT_FALSE(load("<RigOutput/>"));
    uint16_t universe = 0, port = 0;
    uint8_t layers = 0;
    output->rigInput(universe, port, layers);
    EXPECT_EQ(12, universe);
    EXPECT_TRUE(output->isThreadRunning());

    // Unreadable input values fail the load and keep what was there.
    EXPECT_FALSE(load("<RigInput Universe=\"x\" Port=\"70000\" Layers=\"9\"/><RigOutput/>"));
    output->rigInput(universe, port, layers);
    EXPECT_EQ(12, universe);
    EXPECT_EQ(100, port);
    // Layers is the exception: 9 is a readable number, so it replaces the earlier 3 and is limited
    // to 4, while universe and port stay at 12 and 100.
    EXPECT_EQ(4, layers);
}

// Effect values beyond the loaded plug-ins reach the engine as plug-in
// indices it does not have: they select nothing on any layer.
TEST_F(RigShow, EffectIndicesBeyondThePlugInsSelectNothing)
{
    // This decoder keeps the engine as its target, and receive() feeds it directly, so no socket
    // or rig-input universe is needed.
    DMXInterface& input = output->rigInputDecoder();
    input.setLayerCount(4);
    std::vector<uint8_t> block(DMXInterface::kBlockChannels, 0);
    // Neighbouring values differ, so every round changes the block and gives the flush something
    // to deliver. Value 1 already means index 0, so the test depends on no plug-ins being loaded.
    for (int value : {255, 1, 0, 200}) {
        // Eleven global channels come first, then 18 per layer, with the effect at offset 12 of
        // each. Layer 0 gives index 23 and layer 3 gives 11 + 54 + 12 = 77, within the 83-channel
        // block.
        for (int layer = 0; layer < 4; ++layer)
            block[size_t(11 + 18 * layer + 12)] = uint8_t(value);
        input.receive(block.data(), unsigned(block.size()));
        EXPECT_TRUE(output->flushRigInput());
        for (uint32_t layer = 0; layer < 4; ++layer) {
            EffectLayer* l = engine->effectManager()->layer(layer);
            ASSERT_NE(nullptr, l);
            EXPECT_EQ(nullptr, l->track().current()) << "layer " << layer << " value " << value;
        }
        notified();
    }
}

} // namespace
