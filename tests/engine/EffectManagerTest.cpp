// The effect manager driven against copies of the recording effect library:
// plug-ins A and B are copies of it (their calls are told apart by folder),
// C is a library that does not load. Every call the manager makes into an
// effect shows in the log, in order.
#include "EffectManagerFixture.h"

namespace {

// Handle numbers count up per plug-in, not per layer: A's instances on layers 1, 2 and 0 become 0,
// 1 and 2, while B's first one is 0 again. The final digits in the log therefore tell which cached
// instance a call reached.
TEST_F(EffectManagerTest, LayerCachesHoldOneInstancePerPluginUntilCleared)
{
    // The same slider gets 0.25 on layer 1 and 0.75 on the master before an effect is selected.
    // The set-up calls logged later then show by value which of the two slider sets an instance
    // was given.
    manager->setLayerSlider(1, SliderRate, 0.25f);
    manager->setSlider(SliderRate, 0.75f);
    takeLog();

    // First use creates the instance and sets it up with the layer's own sliders.
    manager->setLayerEffect(1, PluginA);
    // SliderRate is index 1, so its value stands second in the array and the sliders left alone
    // stay 0.
    const float layerSliders[4] = {0.0f, 0.25f, 0.0f, 0.0f};
    EXPECT_EQ(takeLog(), QStringList{"A createData 0"} + setUpCalls("A", 0, layerSliders, Black, Black));

    manager->setLayerEffect(1, PluginB);
    EXPECT_EQ(takeLog(), QStringList{"B createData 0"} + setUpCalls("B", 0, layerSliders, Black, Black));

    // Back to A: the cached instance (same handle) is set up again.
    manager->setLayerEffect(1, PluginA);
    // The exact comparison also proves the reuse: a new instance would put a createData entry in
    // front of the set-up calls and carry handle 1.
    EXPECT_EQ(takeLog(), setUpCalls("A", 0, layerSliders, Black, Black));

    // Another layer gets its own instance; layer 0 uses the master sliders.
    manager->setLayerEffect(2, PluginA);
    EXPECT_EQ(only(takeLog(), "createData"), QStringList{"A createData 1"});
    manager->setLayerEffect(0, PluginA);
    const float masterSliders[4] = {0.0f, 0.75f, 0.0f, 0.0f};
    EXPECT_EQ(takeLog(), QStringList{"A createData 2"} + setUpCalls("A", 2, masterSliders, Black, Black));

    // A library that did not load, and "none", leave the layer without effect.
    manager->setLayerEffect(1, BrokenPlugin);
    // PluginCount, one of the ids used here beside the real plug-ins, acts as "none". Both it and
    // the broken library must end in a null instance without a single call into an effect.
    manager->setLayerEffect(3, PluginCount);
    EXPECT_EQ(manager->createInstance(BrokenPlugin), nullptr);
    EXPECT_EQ(manager->createInstance(PluginCount), nullptr);
    EXPECT_TRUE(takeLog().isEmpty());
    EXPECT_EQ(manager->layer(1)->track().current(), nullptr);
    // Layer 0 draws A2 and layer 2 draws A1. A0 and B0 are still in layer 1's cache, but that
    // layer has no current effect now, so neither is drawn.
    manager->draw();
    EXPECT_EQ(takeLog(), (QStringList{"A draw 2", "A draw 1"}));

    // Clearing destroys every cached instance before the plug-ins go.
    manager->clear();
    // Destruction goes layer by layer: A2 from layer 0, then A0 and B0 from layer 1, then A1 from
    // layer 2. Layer 1's two instances must be in the list although that layer was showing
    // nothing, because the cache and not the current effect decides what has to be given back.
    EXPECT_EQ(takeLog(), (QStringList{"A destroyData 2", "A destroyData 0", "B destroyData 0", "A destroyData 1"}));
    EXPECT_EQ(manager->layer(0), nullptr);
    EXPECT_TRUE(manager->pluginManager().plugins().empty());
    // The frame calls must stay harmless once the layers are gone, since layer(0) is already null
    // here.
    manager->update(10);
    manager->draw();
    manager->drawOverlay();
    EXPECT_TRUE(takeLog().isEmpty());
}

// Going by the handles in the expected calls, the helper leaves A0 on layer 0, B0 on layer 1, A1
// on layer 2 and B1 on layer 3. The later tests that start with it rely on the same numbering.
TEST_F(EffectManagerTest, TouchesReachTheirLayerOnly)
{
    selectOnAllLayers();
    const GlimUtils::sTouch press(1, GlimUtils::sTouch::Pressed, 0.5f, -0.25f);

    // A touch without a layer number goes to layer 0, as no timeline is playing in this test.
    manager->touch(press);
    EXPECT_EQ(takeLog(), QStringList{"A touch 0 id=1 state=0 x=0.5 y=-0.25"});
    manager->layerTouch(2, press);
    EXPECT_EQ(takeLog(), QStringList{"A touch 1 id=1 state=0 x=0.5 y=-0.25"});
    // Valid layers are 0 to 3, so index 4 is one past the end and must be dropped rather than
    // passed to some other layer.
    manager->layerTouch(4, press);
    EXPECT_TRUE(takeLog().isEmpty());
}

TEST_F(EffectManagerTest, StageInputReachesActiveTimelineInstancesOnly)
{
    selectOnAllLayers();
    // A Live segment of A (instance A2, active once it plays) and a clip
    // segment of B (instance B2, started by the clip's plug-in event, never
    // active) play side by side.
    Clip* clip = new Clip;
    const float sliders[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // The plug-in event at time 0 names the effect the clip drives. It is what makes the track
    // create B2 during the update below.
    clip->addEvent(new ClipPluginEvent(0, PluginB, sliders, GlimUtils::sARGB(), GlimUtils::sARGB()));
    clip->setDuration(1000);
    const uint32_t clipId = manager->clipManager().addClip(clip);
    addSegment(addTrack(), Segment::Live, PluginA, 0, 1000);
    addSegment(addTrack(), Segment::Clip, clipId, 0, 1000);
    manager->setPlayState(EffectManager::Playing);
    manager->update(16);
    // Creation and set-up of A2 and B2 happen in the update and are dropped here, so that the rows
    // below see nothing but their own calls.
    takeLog();
    manager->draw();
    // Both timeline instances draw before the layers, and the layers follow in index order. This
    // is an ASSERT because every row below depends on these handles.
    ASSERT_EQ(takeLog(), (QStringList{"A draw 2", "B draw 2", "A draw 0", "B draw 0", "A draw 1", "B draw 1"}));

    const GlimUtils::sTouch press(1, GlimUtils::sTouch::Pressed, 0.5f, -0.25f);
    const GlimUtils::sARGB colour(255, 16, 32, 48);
    // Each row runs one input operation and compares the whole log, so an unwanted extra call
    // fails as well. For stage input the timeline's A2 comes before layer 0's A0, and B2 must be
    // absent. In "A setSlider 2 1 0.5" the numbers are handle 2, slider index 1 and the value.
    const struct
    {
        const char* operation;
        std::function<void()> run;
        QStringList expected;
    } rows[] = {
        {"touch", [&] { manager->touch(press); },
         {"A touch 2 id=1 state=0 x=0.5 y=-0.25", "A touch 0 id=1 state=0 x=0.5 y=-0.25"}},
        {"setSlider", [&] { manager->setSlider(SliderRate, 0.5f); }, {"A setSlider 2 1 0.5", "A setSlider 0 1 0.5"}},
        {"setStartColor", [&] { manager->setStartColor(colour); },
         {"A setStartColor 2 a=255 r=16 g=32 b=48", "A setStartColor 0 a=255 r=16 g=32 b=48"}},
        {"setEndColor", [&] { manager->setEndColor(colour); },
         {"A setEndColor 2 a=255 r=16 g=32 b=48", "A setEndColor 0 a=255 r=16 g=32 b=48"}},
        // The other layers' input stays on their own layer.
        {"layerTouch(2)", [&] { manager->layerTouch(2, press); }, {"A touch 1 id=1 state=0 x=0.5 y=-0.25"}},
        {"setLayerStartColor(1)", [&] { manager->setLayerStartColor(1, colour); },
         {"B setStartColor 0 a=255 r=16 g=32 b=48"}},
        {"setLayerEndColor(3)", [&] { manager->setLayerEndColor(3, colour); },
         {"B setEndColor 1 a=255 r=16 g=32 b=48"}},
    };
    for (const auto& row : rows) {
        row.run();
        EXPECT_EQ(takeLog(), row.expected) << row.operation;
    }
}

TEST_F(EffectManagerTest, EveryLayerColourCanBeReadBack)
{
    // All eight colours differ, so a mix-up of layers or of start and end shows as a wrong value.
    const GlimUtils::sARGB starts[4] = {{255, 1, 2, 3}, {128, 4, 5, 6}, {64, 7, 8, 9}, {32, 10, 11, 12}};
    const GlimUtils::sARGB ends[4] = {{1, 13, 14, 15}, {2, 16, 17, 18}, {3, 19, 20, 21}, {4, 22, 23, 24}};
    for (uint32_t i = 0; i < EffectManager::LayerCount; ++i) {
        manager->setLayerStartColor(i, starts[i]);
        manager->setLayerEndColor(i, ends[i]);
    }
    // Reading starts after all the writes are done. Checked inside the first loop, a later layer
    // overwriting an earlier one would go unnoticed.
    for (uint32_t i = 0; i < EffectManager::LayerCount; ++i) {
        EXPECT_EQ(manager->layerStartColor(i), starts[i]) << "layer " << i;
        EXPECT_EQ(manager->layerEndColor(i), ends[i]) << "layer " << i;
    }
    // Layer 0's are the master's, which the stage panels and the show hold.
    manager->setStartColor(GlimUtils::sARGB(9, 9, 9, 9));
    EXPECT_EQ(manager->layerStartColor(0), GlimUtils::sARGB(9, 9, 9, 9));
    // An index past the last layer reads as a default colour instead of reaching outside the
    // layers.
    EXPECT_EQ(manager->layerStartColor(EffectManager::LayerCount), GlimUtils::sARGB());
    EXPECT_EQ(manager->layerEndColor(EffectManager::LayerCount), GlimUtils::sARGB());

    // Without layers only the master's remain.
    manager->clear();
    // The end colour written through layer 0 survives the clearing because it is held by the
    // manager's own slider state. Layers 1 to 3 held theirs themselves, so layer 2 falls back to
    // the default colour.
    EXPECT_EQ(manager->layerEndColor(0), ends[0]);
    EXPECT_EQ(manager->layerStartColor(2), GlimUtils::sARGB());
    EXPECT_EQ(manager->layerEndColor(2), GlimUtils::sARGB());
}

TEST_F(EffectManagerTest, FrameDrivesTimelineTracksThenLayersInOrder)
{
    selectOnAllLayers();
    // The track's instance will be B2, since layers 1 and 3 already hold B0 and B1.
    const uint32_t track = addTrack();
    addSegment(track, Segment::Live, PluginB, 0, 1000);
    // The track makes its instance when the segment first plays, not before.
    EXPECT_TRUE(takeLog().isEmpty());
    manager->setPlayState(EffectManager::Playing);
    takeLog();

    manager->update(16);
    // Taking the log also empties it, so the frame is kept in a variable for the several checks
    // that follow.
    const QStringList frame = takeLog();
    // The Live segment's instance starts with the master state, then updates.
    const float zeros[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    EXPECT_EQ(frame.mid(0, 1), QStringList{"B createData 2"});
    // Set-up is nine log entries, directly after createData. They must come before the first
    // update, or the effect would run a frame with sliders and colours it was not given.
    EXPECT_EQ(frame.mid(1, 9), setUpCalls("B", 2, zeros, Black, Black));
    EXPECT_EQ(only(frame, "update"),
              (QStringList{"B update 2 16", "A update 0 16", "B update 0 16", "A update 1 16", "B update 1 16"}));

    manager->draw();
    // Drawing keeps the update order, the track first and then layers 0 to 3, so the layers are
    // drawn over the timeline.
    EXPECT_EQ(takeLog(), (QStringList{"B draw 2", "A draw 0", "B draw 0", "A draw 1", "B draw 1"}));
    manager->drawOverlay();
    // The overlay differs from draw: B2 gets no drawOverlay call although it is playing, as the
    // overlay pass covers the layers alone.
    EXPECT_EQ(takeLog(),
              (QStringList{"A drawOverlay 0", "B drawOverlay 0", "A drawOverlay 1", "B drawOverlay 1"}));

    manager->setViewport(64, 32, 1.0f, 0.5f);
    // A viewport change has to reach every instance in use, on the timeline and on all four
    // layers, in the same order as a frame.
    EXPECT_EQ(only(takeLog(), "setViewport"),
              (QStringList{"B setViewport 2 64 32 1 0.5", "A setViewport 0 64 32 1 0.5",
                           "B setViewport 0 64 32 1 0.5", "A setViewport 1 64 32 1 0.5",
                           "B setViewport 1 64 32 1 0.5"}));

    // The playing Live instance follows the stage's live input; layer 1 does not.
    manager->setSlider(SliderSize, 0.5f);
    EXPECT_EQ(takeLog(), (QStringList{"B setSlider 2 2 0.5", "A setSlider 0 2 0.5"}));
}

// A plug-in that cannot make an instance returns null: the layer or track
// that asked has nothing to draw, and the frames go on.
TEST_F(EffectManagerTest, AnInstanceThePluginCannotMakeIsNothingToDraw)
{
    // The variable belongs to the whole process, so from here until it is unset both recording
    // plug-ins refuse createData. It must be set before the layer asks for its effect.
    qputenv(PluginFolder::RecordingRefuseVariable, "1");
    manager->setLayerEffect(1, PluginA);
    EXPECT_EQ(manager->layer(1)->track().current(), nullptr);
    const uint32_t track = addTrack();
    addSegment(track, Segment::Live, PluginB, 0, 1000);
    manager->setPlayState(EffectManager::Playing);
    // Drops what the layer's own attempt logged. The frame below then shows that the track asks
    // again while the layer does not.
    takeLog();

    manager->update(16);
    manager->draw();
    manager->drawOverlay();
    // Only the refusal reaches the plug-ins; nobody calls into a null instance.
    EXPECT_EQ(takeLog(), QStringList{"B createData refused"});
    // The refused instance must not be stored as a null entry. An entry for B would look like an
    // existing instance and keep the track from trying again.
    EXPECT_TRUE(manager->trackManager().trackById(track)->instances().empty());

    // With memory again, the playing segment makes its instance on a later frame.
    qunsetenv(PluginFolder::RecordingRefuseVariable);
    manager->update(16);
    manager->draw();
    const QStringList frame = takeLog();
    // The handle is 0 because the refused attempts used up no number. QStringList::value returns
    // an empty string for an empty list, so a frame without calls fails the comparison instead of
    // stopping the program.
    EXPECT_EQ(frame.value(0), QStringLiteral("B createData 0"));
    EXPECT_TRUE(frame.contains(QStringLiteral("B draw 0"))) << frame.join(QLatin1Char('\n')).toStdString();
}

// Each row compares everything posted during one operation, so both an absent and an additional
// notification fail. An expected entry pairs a message number with the values posted under it, and
// an empty list means the operation must stay silent.
TEST_F(EffectManagerTest, OperationsPostExactlyTheirNotifications)
{
    uint16_t universe = 0;
    uint16_t port = 0;
    uint8_t layers = 0;
    // The current network settings are read first so that the rows can ask for the value plus one.
    // That differs from the present one whatever the configuration is, even at 65535, where the
    // cast wraps to 0.
    engine->sacnOutput()->rigInput(universe, port, layers);
    const uint16_t oscPort = engine->oscManager()->port();
    FxSettings contrast;
    contrast.contrast = 0.3f;

    // Rows run in order on one engine; each row's posts are flushed on their own.
    const struct
    {
        const char* operation;
        std::function<void()> run;
        Posted expected;
    } rows[] = {
        {"setLayerEffect(0, B)", [&] { manager->setLayerEffect(0, PluginB); }, {{22, {PluginB}}}},
        {"setLayerEffect(2, A)", [&] { manager->setLayerEffect(2, PluginA); }, {}},
        {"setEffect(broken)", [&] { manager->setEffect(BrokenPlugin); }, {{22, {BrokenPlugin}}}},
        {"clearEffect", [&] { manager->clearEffect(); }, {{22, {PluginCount}}}},
        {"setSlider", [&] { manager->setSlider(SliderIntensity, 0.5f); }, {}},
        {"setLayerSlider", [&] { manager->setLayerSlider(3, SliderSize, 0.5f); }, {}},
        {"setStartColor", [&] { manager->setStartColor(GlimUtils::sARGB(255, 1, 2, 3)); }, {}},
        {"setLayerEndColor", [&] { manager->setLayerEndColor(1, GlimUtils::sARGB(255, 1, 2, 3)); }, {}},
        {"touch", [&] { manager->touch(GlimUtils::sTouch()); }, {}},
        {"setFx changed", [&] { EXPECT_TRUE(manager->setFx(contrast)); }, {{21, {}}}},
        {"setFx same", [&] { EXPECT_FALSE(manager->setFx(contrast)); }, {}},
        {"setTimelineScale changed", [&] { EXPECT_TRUE(manager->setTimelineScale(0.5f)); }, {{23, {}}}},
        {"setTimelineScale same", [&] { EXPECT_FALSE(manager->setTimelineScale(0.5f)); }, {}},
        {"setOffscreenSize changed", [&] { EXPECT_TRUE(manager->setOffscreenSize(256, 256)); }, {{25, {}}}},
        {"setOffscreenSize same", [&] { EXPECT_FALSE(manager->setOffscreenSize(256, 256)); }, {}},
        {"setRigInput changed",
         [&] { EXPECT_TRUE(manager->setRigInput(uint16_t(universe + 1), port, layers)); },
         {{24, {}}}},
        {"setRigInput same", [&] { EXPECT_FALSE(manager->setRigInput(uint16_t(universe + 1), port, layers)); }, {}},
        {"setOscPort changed", [&] { EXPECT_TRUE(manager->setOscPort(uint16_t(oscPort + 1))); }, {{24, {}}}},
        {"setOscPort same", [&] { EXPECT_FALSE(manager->setOscPort(uint16_t(oscPort + 1))); }, {}},
        // Empty timeline: the position is at its end, so playing seeks to 0 first.
        {"setPlayState(1)", [&] { manager->setPlayState(EffectManager::Playing); },
         {{15, {}}, {22, {PluginCount}}, {14, {}}}},
        {"setPlayState(1) again", [&] { manager->setPlayState(EffectManager::Playing); }, {}},
        {"setPlayState(0)", [&] { manager->setPlayState(EffectManager::Paused); }, {{22, {PluginCount}}, {14, {}}}},
        {"seek", [&] { manager->seek(0); }, {{15, {}}}},
        {"setRepeat changed", [&] { manager->setRepeat(true); }, {{10, {}}}},
        {"setRepeat same", [&] { manager->setRepeat(true); }, {}},
    };
    // The order of the rows matters: each "same" row repeats the value its "changed" row has just
    // stored and must return false and post nothing. Likewise the 22 posted on play carries
    // PluginCount because clearEffect ran earlier.
    for (const auto& row : rows) {
        row.run();
        EXPECT_EQ(flush(), row.expected) << row.operation;
    }
    // The return values and notifications come from the manager. This reads the output and the OSC
    // manager themselves, to show that the new universe and port arrived there and were kept.
    uint16_t newUniverse = 0;
    engine->sacnOutput()->rigInput(newUniverse, port, layers);
    EXPECT_EQ(newUniverse, uint16_t(universe + 1));
    EXPECT_EQ(engine->oscManager()->port(), uint16_t(oscPort + 1));
}

TEST_F(EffectManagerTest, LayerSettersOnlyWriteToExistingLayers)
{
    selectOnAllLayers();

    // Indexes 9 and 4 both lie outside the layers. The master slider is checked as well, because a
    // bad index treated as layer 0 would change the stage.
    manager->setLayerSlider(9, SliderIntensity, 0.5f);
    manager->setLayerStartColor(4, GlimUtils::sARGB(1, 2, 3, 4));
    EXPECT_TRUE(takeLog().isEmpty());
    EXPECT_EQ(manager->sliderManager().slider(SliderIntensity), 0.0f);

    // A valid layer gets both effects of the call: its running instance A1 is told, and its own
    // slider state keeps the value for the next set-up. The master's slider stays at 0.
    manager->setLayerSlider(2, SliderIntensity, 0.5f);
    EXPECT_EQ(takeLog(), QStringList{"A setSlider 1 0 0.5"});
    EXPECT_EQ(manager->layer(2)->sliderManager().slider(SliderIntensity), 0.5f);
    EXPECT_EQ(manager->sliderManager().slider(SliderIntensity), 0.0f);

    manager->setLayerEndColor(3, GlimUtils::sARGB(255, 16, 32, 48));
    EXPECT_EQ(takeLog(), QStringList{"B setEndColor 1 a=255 r=16 g=32 b=48"});
    EXPECT_EQ(manager->layer(3)->sliderManager().endColor(), GlimUtils::sARGB(255, 16, 32, 48));

    // Without layers (after clearing) nothing is written anywhere.
    manager->clear();
    // Drops the destroyData calls of the clearing, so the empty log below speaks for the setters
    // alone.
    takeLog();
    manager->setLayerSlider(2, SliderIntensity, 0.75f);
    manager->setLayerStartColor(1, GlimUtils::sARGB(1, 2, 3, 4));
    manager->setLayerEndColor(3, GlimUtils::sARGB(1, 2, 3, 4));
    manager->layerTouch(1, GlimUtils::sTouch());
    manager->setLayerEffect(2, PluginA);
    EXPECT_TRUE(takeLog().isEmpty());
    // The master state lives outside the layers and can still be written after they are cleared.
    manager->setSlider(SliderSize, 0.25f);
    EXPECT_EQ(manager->sliderManager().slider(SliderSize), 0.25f);
}

TEST_F(EffectManagerTest, OffscreenSizeStaysWithinLimitsFromEverySource)
{
    // Each side is limited to 1 to 8192 on its own: -5 x 100 becomes 1 x 100, and 9000 x 8192
    // loses only its excess width. The case 1 x 100000 shows that the sides are not scaled
    // together.
    const struct
    {
        int32_t width, height, expectedWidth, expectedHeight;
    } cases[] = {
        {256, 128, 256, 128}, {0, 0, 1, 1}, {-5, 100, 1, 100}, {9000, 8192, 8192, 8192}, {1, 100000, 1, 8192},
    };
    // Directly, and as the stage panel and the settings send it: a command.
    const struct
    {
        const char* name;
        std::function<void(int32_t, int32_t)> set;
    } routes[] = {
        {"direct", [&](int32_t width, int32_t height) { manager->setOffscreenSize(width, height); }},
        {"command",
         [&](int32_t width, int32_t height) {
             // The command has to succeed for the sizes beyond the limits too, because they are
             // brought into range and not refused.
             EXPECT_TRUE(engine->commandProcessor()->process(CommandMessage::createSetOffscreenSize(width, height)));
         }},
    };
    for (const auto& route : routes) {
        SCOPED_TRACE(route.name);
        // Both routes start from the same size, which is none of the expected results. A route
        // that did nothing would therefore fail at its first case.
        manager->setOffscreenSize(640, 480);
        for (const auto& c : cases) {
            route.set(c.width, c.height);
            int32_t width = 0;
            int32_t height = 0;
            manager->offscreenSize(width, height);
            EXPECT_EQ(width, c.expectedWidth) << c.width << "x" << c.height;
            EXPECT_EQ(height, c.expectedHeight) << c.width << "x" << c.height;
        }
    }

    // The third source is a show document, built by hand because the values to load are ones that
    // saving a limited size would not write.
    QDomDocument document;
    QDomElement root = showRoot(document);
    QDomElement interface = document.createElement(QStringLiteral("Interface"));
    QDomElement offscreen = document.createElement(QStringLiteral("OffscreenTexture"));
    offscreen.setAttribute(QStringLiteral("Width"), QStringLiteral("0"));
    offscreen.setAttribute(QStringLiteral("Height"), QStringLiteral("70000"));
    interface.appendChild(offscreen);
    QDomElement timeline = document.createElement(QStringLiteral("Timeline"));
    // 1e30 is a readable number and still finite as a float, so neither a parse failure nor a test
    // for infinity would stop it. The scale must nevertheless read 1 after loading.
    timeline.setAttribute(QStringLiteral("Scale"), QStringLiteral("1e30"));
    interface.appendChild(timeline);
    root.appendChild(interface);
    manager->loadInterface(nullptr, root);
    EXPECT_EQ(manager->timelineScale(), 1.0f);
    int32_t width = 0;
    int32_t height = 0;
    manager->offscreenSize(width, height);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 8192);
}

// The test saves a known state, compares its text, changes the state and loads the text back. The
// notifications of that load then show which values really changed.
TEST_F(EffectManagerTest, ShowElementsRoundTripWithTheirNumberForms)
{
    const FxSettings fx = sampleFx();
    manager->setFx(fx);
    manager->setTimelineScale(0.25f);
    manager->setOffscreenSize(640, 480);
    manager->setSlider(SliderIntensity, 0.8f);
    manager->setSlider(SliderFriction, 1.0f);
    manager->setStartColor(GlimUtils::sARGB(255, 16, 32, 48));
    manager->setEndColor(GlimUtils::sARGB(0, 0, 0, 10));
    // The setters above post notifications of their own, which are cleared so that they cannot be
    // counted with those of the load.
    flush();

    QDomDocument saved;
    QDomElement root = showRoot(saved);
    EXPECT_TRUE(manager->save(nullptr, root));
    // The whole document is kept as text, both to compare with a second save and to be parsed
    // again later.
    const QString text = saved.toString(4);

    // The exact text, attribute order included.
    EXPECT_EQ(elementText(root, "FX"),
              " <FX>\n"
              "  <Blur Percent=\"0.1250\"/>\n"
              "  <Contrast Percent=\"0.3000\"/>\n"
              "  <Brightness Percent=\"-0.2000\"/>\n"
              "  <Transform ScaleX=\"2.0000\" ScaleY=\"1.5000\" TranslateX=\"0.5000\" TranslateY=\"-0.2500\""
              " Rotate=\"90.0000\"/>\n"
              " </FX>\n");
    // Fractions are written with four decimals, so 0.25 becomes 0.2500, while the pixel sizes stay
    // plain integers.
    EXPECT_EQ(elementText(root, "Interface"),
              " <Interface>\n"
              "  <Timeline Scale=\"0.2500\"/>\n"
              "  <OffscreenTexture Width=\"640\" Height=\"480\"/>\n"
              " </Interface>\n");
    // The colours are hexadecimal in the order alpha, red, green, blue, without leading zeros.
    // 255, 16, 32, 48 gives ff102030, and 0, 0, 0, 10 shrinks to the single digit a, which the
    // loader has to accept.
    EXPECT_EQ(elementText(root, "Stage"),
              " <Stage>\n"
              "  <Intensity Percent=\"0.8000\"/>\n"
              "  <Rate Percent=\"0.0000\"/>\n"
              "  <Size Percent=\"0.0000\"/>\n"
              "  <Friction Percent=\"1.0000\"/>\n"
              "  <Gradient Start=\"ff102030\" End=\"a\"/>\n"
              " </Stage>\n");

    // Saving the same state again gives the same text.
    QDomDocument again;
    QDomElement againRoot = showRoot(again);
    manager->save(nullptr, againRoot);
    EXPECT_EQ(again.toString(4), text);

    // Change everything, then load the saved show back.
    manager->setFx(FxSettings());
    manager->setTimelineScale(0.0f);
    // The end colour and the friction slider are deliberately not among the changes. They must
    // load without a notification, which is checked below.
    manager->setOffscreenSize(10, 10);
    manager->setSlider(SliderIntensity, 0.0f);
    manager->setStartColor(GlimUtils::sARGB());
    flush();
    // The text goes through the parser again instead of reusing the saved elements, so loading
    // depends on the written form alone.
    QDomDocument reread;
    ASSERT_TRUE(reread.setContent(text));
    EXPECT_TRUE(manager->load(nullptr, reread.documentElement()));
    // Exact equality of the floats is possible because the sample values need no more than the
    // four decimals written: 0.3 is saved as 0.3000 and reads back as the same float.
    EXPECT_EQ(manager->fx(), fx);
    EXPECT_EQ(manager->timelineScale(), 0.25f);
    int32_t width = 0;
    int32_t height = 0;
    manager->offscreenSize(width, height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_EQ(manager->sliderManager().slider(SliderIntensity), 0.8f);
    EXPECT_EQ(manager->sliderManager().startColor(), GlimUtils::sARGB(255, 16, 32, 48));
    const Posted loaded = flush();
    // Message 16 carries slider indexes. Intensity, index 0, is the one slider that differed, so
    // it is listed alone. 17 follows the start colour and is posted once, 18 follows the unchanged
    // end colour and is not posted, and the effects settings post 21 a single time.
    EXPECT_EQ(loaded.at(16), std::vector<uint32_t>{0});
    EXPECT_EQ(loaded.count(17), 1u);
    EXPECT_EQ(loaded.count(18), 0u);
    EXPECT_EQ(loaded.count(21), 1u);

    // Loading values equal to the current ones posts nothing for the stage.
    EXPECT_TRUE(manager->load(nullptr, reread.documentElement()));
    const Posted unchanged = flush();
    EXPECT_EQ(unchanged.count(16) + unchanged.count(17) + unchanged.count(18) + unchanged.count(21), 0u);
}

TEST_F(EffectManagerTest, MissingOrUnreadableShowValuesKeepTheirValue)
{
    // These start values differ from what a reset to zero would leave, so a value that is
    // overwritten instead of kept will show.
    manager->setTimelineScale(0.75f);
    FxSettings fx;
    fx.blur = 0.5f;
    manager->setFx(fx);
    manager->setSlider(SliderRate, 0.4f);

    QDomDocument document;
    ASSERT_TRUE(document.setContent(QStringLiteral(
        "<lumaTile>"
        "<FX><Blur Percent=\"nan\"/><Contrast Percent=\"0.3000\"/><Brightness Percent=\"abc\"/>"
        "<Transform ScaleX=\"1.0000\" ScaleY=\"1.0000\" TranslateX=\"0.0000\" TranslateY=\"0.0000\"/></FX>"
        "<Stage><Rate/><Gradient Start=\"ff000000\"/></Stage>"
        "</lumaTile>")));
    // The result is false, yet the load is not all or nothing: contrast 0.3 and the start colour
    // are taken over from the same elements whose other values cannot be read. "nan" counts as
    // unreadable even though number parsers can accept it, so blur stays 0.5.
    EXPECT_FALSE(manager->load(nullptr, document.documentElement()));
    EXPECT_EQ(manager->fx().blur, 0.5f);
    EXPECT_EQ(manager->fx().contrast, 0.3f);
    EXPECT_EQ(manager->fx().brightness, 0.0f);
    // There is no Interface element in the document, so the scale is left as it was. The Rate
    // element exists but has no Percent, which keeps 0.4 in the same way.
    EXPECT_EQ(manager->timelineScale(), 0.75f);
    EXPECT_EQ(manager->sliderManager().slider(SliderRate), 0.4f);
    EXPECT_EQ(manager->sliderManager().startColor(), GlimUtils::sARGB(255, 0, 0, 0));

    // A new show (no root at all) changes none of them.
    EXPECT_FALSE(manager->load(nullptr, QDomElement()));
    EXPECT_EQ(manager->fx().contrast, 0.3f);
    EXPECT_EQ(manager->timelineScale(), 0.75f);
}

TEST_F(EffectManagerTest, TimelineStopsAtItsEndOrWrapsWithRepeat)
{
    const uint32_t track = addTrack();
    addSegment(track, Segment::Live, PluginA, 0, 5000);
    ASSERT_EQ(manager->trackManager().duration(), 5000u);
    // Starting 10 ms before the end lets a single 20 ms frame overshoot: 4990 + 20 = 5010, which
    // must be held at 5000 with playback paused.
    manager->seek(4990);
    manager->setPlayState(EffectManager::Playing);
    flush();

    manager->update(20);
    EXPECT_EQ(manager->position(), 5000u);
    EXPECT_EQ(manager->playState(), EffectManager::Paused);
    const Posted stopped = flush();
    // Stopping at the end posts the play state's message 14 once. 15, which a seek posts, must not
    // appear.
    EXPECT_EQ(stopped.count(14), 1u);
    EXPECT_EQ(stopped.count(15), 0u);

    manager->setRepeat(true);
    // The timeline stands at its end after the first part, and playing from there would jump to 0.
    // The seek moves it away first.
    manager->seek(4980);
    manager->setPlayState(EffectManager::Playing);
    // This frame reaches 4990 and creates the instance, so its calls can be dropped before the
    // wrap is examined.
    manager->update(10);
    takeLog();
    // The segment spans the whole timeline: it keeps its instance across the
    // wrap and plays the 10 ms after it.
    manager->update(20);
    // 4990 + 20 passes the end by 10, and the position continues from 0 at 10. The log must hold
    // exactly one update of those 10 ms, which rules out a second instance, a reset or new set-up
    // calls at the wrap.
    EXPECT_EQ(manager->position(), 10u);
    EXPECT_EQ(manager->playState(), EffectManager::Playing);
    EXPECT_EQ(takeLog(), QStringList{"A update 0 10"});
}

TEST_F(EffectManagerTest, SwitchingSegmentsDropsThePreviousEffect)
{
    const uint32_t track = addTrack();
    addSegment(track, Segment::Live, PluginA, 0, 1000);
    addSegment(track, Segment::Live, PluginB, 1000, 1000);
    manager->setPlayState(EffectManager::Playing);
    manager->update(500);
    EXPECT_EQ(only(takeLog(), "update"), QStringList{"A update 0 500"});

    // The frame goes from 500 to 1100 and crosses the border at 1000. B gets the 100 ms since its
    // own start and not the 600 ms of the frame. A gets no further update for the rest of its
    // segment.
    manager->update(600);
    const QStringList frame = takeLog();
    EXPECT_EQ(only(frame, "reset"), QStringList{"B reset 0"});
    EXPECT_EQ(only(frame, "update"), QStringList{"B update 0 100"});
    manager->draw();
    EXPECT_EQ(takeLog(), QStringList{"B draw 0"});
}

TEST_F(EffectManagerTest, TracksStopDrivingOutsideTheirSegments)
{
    const uint32_t shortTrack = addTrack();
    addSegment(shortTrack, Segment::Live, PluginA, 0, 1000);
    const uint32_t longTrack = addTrack();
    addSegment(longTrack, Segment::Live, PluginB, 0, 3000);
    manager->setPlayState(EffectManager::Playing);
    manager->update(500);
    takeLog();

    // The position becomes 1500, past the end of A's segment. B is still in the same segment and
    // receives the full 1000 ms step, while A is neither updated nor drawn any more.
    manager->update(1000);
    EXPECT_EQ(only(takeLog(), "update"), QStringList{"B update 0 1000"});
    manager->draw();
    EXPECT_EQ(takeLog(), QStringList{"B draw 0"});

    // A seek lets go of every segment until the next frame finds them again.
    manager->seek(200);
    manager->draw();
    EXPECT_TRUE(takeLog().isEmpty());
    // Both tracks enter their segments anew at 210, and the first update covers the time since the
    // segment's start. That is why it says 210 ms although the frame lasted 10.
    manager->update(10);
    EXPECT_EQ(only(takeLog(), "update"), (QStringList{"A update 0 210", "B update 0 210"}));
}

// Drives playClipEvents directly with its own track, player and clip, so the clip's timing can be
// tested without the timeline. Each call moves the player forward by the given milliseconds and
// logs what reaches A0.
class ClipPlaybackTest : public EffectManagerTest
{
protected:
    void SetUp() override
    {
        EffectManagerTest::SetUp();
        // The instance is entered into the track by hand under the plug-in's id, where the clip's
        // plug-in event finds it. The base SetUp has to run first because it provides the manager.
        track.instances()[PluginA] = manager->createInstance(PluginA);
        takeLog();
    }

    void TearDown() override
    {
        // The track belongs to the fixture and not to the manager's timeline, so its instances
        // have to be returned here, while the manager still exists. Clearing the map then leaves
        // no pointers to destroyed instances.
        for (const auto& entry : track.instances())
            manager->destroyInstance(entry.second);
        track.instances().clear();
        EffectManagerTest::TearDown();
    }

    // A clip of plug-in A with the given extra events.
    void makeClip(uint32_t duration, std::initializer_list<ClipEvent*> events)
    {
        const float sliders[4] = {0.1f, 0.2f, 0.3f, 0.4f};
        // The clip needs a plug-in event at 0 to have an effect to drive. Its four slider values
        // come back as four setSlider calls each time the clip starts.
        clip.addEvent(new ClipPluginEvent(0, PluginA, sliders, GlimUtils::sARGB(), GlimUtils::sARGB()));
        for (ClipEvent* event : events)
            clip.addEvent(event);
        clip.setDuration(duration);
    }

    // The first false is the switch the colour test calls updateMaster, so clips played through
    // this helper leave the stage's colours alone.
    void play(uint32_t ms) { manager->playClipEvents(&track, &player, nullptr, &clip, ms, false, false); }

    Track track;
    Clip clip;
    ClipPlayer player;
};

TEST_F(ClipPlaybackTest, EventsApplyAtTheirOwnTimeWithinTheFrame)
{
    makeClip(1000, {new ClipSliderEvent(105, SliderSize, 0.5f)});
    play(100);
    EXPECT_EQ(only(takeLog(), "update"), QStringList{"A update 0 100"});

    play(10);
    // The step from 100 to 110 is split at the event: 5 ms up to 105, the slider change, then the
    // other 5 ms. Applying the event at the frame's edge would make the result depend on the frame
    // rate.
    EXPECT_EQ(takeLog(), (QStringList{"A update 0 5", "A setSlider 0 2 0.5", "A update 0 5"}));
}

TEST_F(ClipPlaybackTest, ColourEventsReachTheEffectAndOnlyTheMasterClipTheStage)
{
    const GlimUtils::sARGB start(255, 1, 2, 3);
    const GlimUtils::sARGB end(128, 4, 5, 6);
    makeClip(1000, {new ClipColorEvent(ClipEvent::StartColor, 50, start),
                    new ClipColorEvent(ClipEvent::EndColor, 60, end)});
    // The order false, then true matters. The second pass leaves its colours in the stage's state,
    // so running it first would make the comparison for the track clip fail.
    for (const bool updateMaster : {false, true}) {
        SCOPED_TRACE(updateMaster ? "master clip" : "track clip");
        player.reset();
        // The first 20 ms handle the plug-in event at 0 and stay short of the colours at 50 and
        // 60. The next step runs from 20 to 120 and crosses both, with the start-up calls already
        // dropped.
        manager->playClipEvents(&track, &player, nullptr, &clip, 20, updateMaster, false);
        takeLog();
        flush();

        manager->playClipEvents(&track, &player, nullptr, &clip, 100, updateMaster, false);
        const QStringList calls = takeLog();
        EXPECT_EQ(only(calls, "setStartColor"), QStringList{"A setStartColor 0 a=255 r=1 g=2 b=3"});
        EXPECT_EQ(only(calls, "setEndColor"), QStringList{"A setEndColor 0 a=128 r=4 g=5 b=6"});
        const Posted posted = flush();
        EXPECT_EQ(posted.count(17), updateMaster ? 1u : 0u);
        EXPECT_EQ(posted.count(18), updateMaster ? 1u : 0u);
        EXPECT_EQ(manager->sliderManager().startColor() == start, updateMaster);
        EXPECT_EQ(manager->sliderManager().endColor() == end, updateMaster);
    }
}

TEST_F(ClipPlaybackTest, ClipLoopsWithinTheFrameAndKeepsItsInstance)
{
    makeClip(1000, {});
    play(995);
    takeLog();

    // To the clip's end, restart, and its first 15 ms: the plug-in event at 0
    // only restores the state, without a reset.
    play(20);
    const QStringList calls = takeLog();
    // 995 + 20 passes the end at 1000, so the effect gets 5 ms to finish the loop and 15 ms of the
    // next one, as two separate updates.
    EXPECT_EQ(only(calls, "update"), (QStringList{"A update 0 5", "A update 0 15"}));
    EXPECT_TRUE(only(calls, "reset").isEmpty());
    EXPECT_EQ(only(calls, "setSlider").size(), 4);
    EXPECT_EQ(player.time(), 15u);
}

TEST_F(ClipPlaybackTest, AStepOverCountlessLoopsEndsAtTheSamePlaceQuickly)
{
    makeClip(1000, {new ClipSliderEvent(500, SliderSize, 0.5f)});
    // Reaching deep into a long segment of a short clip, as a seek does.
    play(3900000015u);
    // 3900000015 ms is 3900000 whole loops of 1000 ms with 15 left over. The number fits uint32_t
    // but not a signed 32-bit integer, so the time arithmetic has to stay unsigned.
    EXPECT_EQ(player.time(), 15u);
    const QStringList calls = takeLog();
    // One start of the clip costs 4 slider calls and a full loop 5, with the event at 500. The
    // limit of 19 therefore allows one start and three loops, where playing every loop would take
    // millions. The lower limit on updates ensures that the effect is still driven and the time is
    // not merely set.
    EXPECT_LE(only(calls, "setSlider").size(), 4 + 3 * 5);
    EXPECT_GE(only(calls, "update").size(), 3);
}

TEST_F(ClipPlaybackTest, EmptyClipPlaysNothing)
{
    // With a length of 0, looping would never use up the step and could not end. Playback must
    // return before even the plug-in event at 0 is handled, which is why the log stays completely
    // empty.
    makeClip(0, {});
    play(20);
    EXPECT_TRUE(takeLog().isEmpty());
    EXPECT_EQ(player.time(), 0u);

    // Also as a timeline segment: the frame ends.
    Clip* empty = new Clip;
    const float sliders[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    empty->addEvent(new ClipPluginEvent(0, PluginA, sliders, GlimUtils::sARGB(), GlimUtils::sARGB()));
    const uint32_t clipId = manager->clipManager().addClip(empty);
    const uint32_t timelineTrack = addTrack();
    addSegment(timelineTrack, Segment::Clip, clipId, 0, 1000);
    manager->setPlayState(EffectManager::Playing);
    takeLog();
    // The timeline itself must advance by the 20 ms although the clip consumes none of them. No
    // layer has an effect in this test, so any update in the log would come from the empty clip.
    manager->update(20);
    EXPECT_EQ(manager->position(), 20u);
    EXPECT_TRUE(only(takeLog(), "update").isEmpty());
}

} // namespace

namespace {

// Reloading or unloading the plug-ins deletes the plug-in objects and lets
// the libraries go: every instance in the layers and on the timeline must
// be given back to its plug-in first, and nothing may point into a library
// afterwards (under AddressSanitizer a stale instance shows at once).
TEST_F(EffectManagerTest, PluginsGoOnlyAfterEveryInstanceWasGivenBack)
{
    selectOnAllLayers();
    Clip* clip = new Clip;
    const float sliders[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    clip->addEvent(new ClipPluginEvent(0, PluginA, sliders, GlimUtils::sARGB(), GlimUtils::sARGB()));
    clip->setDuration(1000);
    const uint32_t clipId = manager->clipManager().addClip(clip);
    // With the four layers holding A0, B0, A1 and B1, the Live segment adds an instance of B and
    // the clip segment one of A, six in all.
    addSegment(addTrack(), Segment::Live, PluginB, 0, 1000);
    addSegment(addTrack(), Segment::Clip, clipId, 0, 1000);
    manager->setPlayState(EffectManager::Playing);
    manager->update(16);
    PluginFolder::takeRecordingLog(logPath);

    // Compares positions in the log: the last destroyData must stand before the first shutdown of
    // either plug-in, so six destroys at 0 to 5 and a shutdown at 6 pass. The count is checked
    // too, because an instance that was not given back would leave no entry to be out of order.
    const auto givenBackBeforeShutdown = [](const QStringList& log, int instances) {
        int lastDestroy = -1;
        int firstShutdown = log.size();
        int destroyed = 0;
        for (int i = 0; i < log.size(); ++i) {
            if (log[i].contains(QStringLiteral(" destroyData "))) {
                lastDestroy = i;
                ++destroyed;
            }
            if (log[i].contains(QStringLiteral(" shutdown")) && i < firstShutdown)
                firstShutdown = i;
        }
        return destroyed == instances && lastDestroy < firstShutdown;
    };

    // Reload: four layer instances and two timeline instances go back first.
    manager->loadPlugins(QDir(pluginFolder));
    const QStringList reload = PluginFolder::takeRecordingLog(logPath);
    EXPECT_TRUE(givenBackBeforeShutdown(reload, 6)) << reload.join(QLatin1Char('\n')).toStdString();
    for (uint32_t i = 0; i < EffectManager::LayerCount; ++i) {
        // A layer does not return to its former effect after a reload: its instance is gone and
        // its selection reads "none", so no pointer into the old library remains.
        EXPECT_EQ(manager->layer(i)->track().current(), nullptr);
        EXPECT_EQ(manager->layer(i)->effect(), PluginCount);
    }
    // The timeline makes fresh instances of the new libraries as it plays on.
    for (const auto& entry : manager->trackManager().tracks())
        EXPECT_TRUE(entry.second->instances().empty());
    // The layers need a new selection, whereas the tracks find their plug-ins again through their
    // segments during the next update.
    selectOnAllLayers();
    manager->update(16);
    for (const auto& entry : manager->trackManager().tracks())
        EXPECT_EQ(entry.second->instances().size(), 1u);
    manager->draw();
    const QStringList frame = takeLog();
    // Four layers and two tracks draw once each. Only the number is compared, so the test does not
    // depend on how the reloaded libraries number their instances.
    EXPECT_EQ(only(frame, "draw").size(), 6) << frame.join(QLatin1Char('\n')).toStdString();

    // Unload: the same, and nothing is left to call into.
    manager->unloadPlugins();
    const QStringList unload = PluginFolder::takeRecordingLog(logPath);
    EXPECT_TRUE(givenBackBeforeShutdown(unload, 6)) << unload.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(manager->pluginManager().plugins().empty());
    // Playback was not stopped, so the update still runs through both segments and looks for their
    // plug-ins. With no plug-ins loaded, the selection, the touch and the frame must all pass
    // without a call.
    manager->setLayerEffect(1, PluginA);
    manager->touch(GlimUtils::sTouch());
    manager->update(16);
    manager->draw();
    manager->drawOverlay();
    EXPECT_TRUE(takeLog().isEmpty());
    for (const auto& entry : manager->trackManager().tracks())
        EXPECT_TRUE(entry.second->instances().empty());
}

} // namespace
