// The stage's frame on software GL: the patch-sized read-back, the feedback
// and FX pass, the contrast/brightness program and its replacement files.
#include "StageFixture.h"

#include "ShaderBuilder.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>

using namespace StageFixture;

namespace {

const QSize kView(128, 128);
const QSize kPicture(64, 64);

struct ReadBackCase
{
    const char* name;
    int patchWidth;
    int patchHeight;
    std::vector<Rgb> cells; // bottom row first
};

} // namespace

class StageReadBackTest : public StageTest
{
};

TEST_F(StageReadBackTest, PatchCellsAreThePictureBottomRowFirstWithBlackBars)
{
    makeStage(kView, kPicture);
    setBlank(false);
    const ReadBackCase cases[] = {
        {"same aspect", 2, 2, {R, G, B, W}},
        {"wider than the picture", 4, 2, {K, R, G, K, K, B, W, K}},
        {"taller than the picture", 2, 4, {K, K, R, G, B, W, K, K}},
    };
    for (const ReadBackCase& c : cases) {
        SCOPED_TRACE(c.name);
        setPatch(c.patchWidth, c.patchHeight);
        EXPECT_EQ(std::size_t(c.patchWidth * c.patchHeight * 3), stage->readBackSize());
        sink.frames.clear();
        frame();
        ASSERT_EQ(1u, sink.frames.size());
        EXPECT_TRUE(cellsNear(lastFrame(), c.cells, 0));
    }
}

TEST_F(StageReadBackTest, EffectChosenBeforeTheFirstFrameDrawsThePicture)
{
    // As at start-up: the effect is set up while the stage has no context
    // yet, and no size change follows.
    makeStage(kView, kPicture, TouchPadImagePaths(), true);
    setBlank(false);
    setPatch(2, 2);
    frame();
    EXPECT_TRUE(cellsNear(lastFrame(), {R, G, B, W}, 0));
}

TEST_F(StageReadBackTest, NoUsablePatchMeansNoReadBack)
{
    makeStage(kView, kPicture);
    setBlank(false);

    // No patch, an empty one, one larger than the drawable and one beyond
    // any viewport the driver can draw: nothing is read back or pushed.
    sink.hasPatch = false;
    stage->updateOutputScene();
    frame();
    EXPECT_TRUE(sink.frames.empty());
    EXPECT_EQ(0u, stage->readBackSize());

    setPatch(0, 3);
    frame();
    EXPECT_TRUE(sink.frames.empty());
    EXPECT_EQ(0u, stage->readBackSize());

    setPatch(kView.width() * 2, 2);
    frame();
    EXPECT_TRUE(sink.frames.empty());

    setPatch(1 << 30, 1 << 30);
    EXPECT_EQ(0u, stage->readBackSize());
    frame();
    EXPECT_TRUE(sink.frames.empty());
}

TEST_F(StageReadBackTest, LampOutlinesFollowThePatchAndTheOverlaySetting)
{
    makeStage(kView, kPicture);
    // A 4 x 2 patch on a square picture that fills the square view: the
    // picture is the patch's middle two columns, so the patch spans -2..2
    // across and -1..1 up in view units, cells 1 wide. Lamps at cells (0, 0)
    // and (3, 1), inset by a tenth of a cell.
    sink.lamps = {0, (1 * 4 + 3) * 3};
    setPatch(4, 2);
    ASSERT_EQ(8, stage->outlineVertexCount());
    const float* v = stage->outlineVertices();
    const float expected[16] = {-1.9f, -0.9f, -1.1f, -0.9f, -1.1f, -0.1f, -1.9f, -0.1f,
                                1.1f,  0.1f,  1.9f,  0.1f,  1.9f,  0.9f,  1.1f,  0.9f};
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(expected[i], v[i], 1e-5f) << "value " << i;

    sink.hasPatch = false;
    stage->updateOutputScene();
    EXPECT_EQ(0, stage->outlineVertexCount());
}

TEST_F(StageReadBackTest, NoLampOutlinesWhenTheOverlayIsOff)
{
    engine->configuration()->setRigOutputShowOverlay(false);
    makeStage(kView, kPicture);
    sink.lamps = {0, 3};
    setPatch(4, 2);
    EXPECT_EQ(0, stage->outlineVertexCount());
}

TEST_F(StageReadBackTest, FramesPerSecondAreCountedOverWholeSecondsAndCapped)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TouchPadImagePaths paths;
    paths.digits = dir.filePath(QStringLiteral("Digits.png"));
    QImage atlas(256, 32, QImage::Format_ARGB32);
    atlas.fill(Qt::white);
    ASSERT_TRUE(atlas.save(paths.digits));
    engine->configuration()->setDebugShowFPS(true);
    makeStage(kView, kPicture, paths);
    // A whole second closes the count of the frames drawn while setting up.
    clockMs = 1000;
    frame();

    // 30 frames within the next 999 ms: the shown value stays.
    const unsigned int before = stage->framesPerSecond();
    for (int i = 0; i < 30; ++i) {
        clockMs += 33;
        frame();
    }
    EXPECT_EQ(before, stage->framesPerSecond());
    clockMs = 2000;
    frame();
    EXPECT_EQ(31u, stage->framesPerSecond());

    // 1000 frames in the next second: shown as 999.
    for (int i = 0; i < 999; ++i)
        frame();
    clockMs = 3000;
    frame();
    EXPECT_EQ(999u, stage->framesPerSecond());
}

TEST_F(StageReadBackTest, FramesPerSecondAreDrawnInTheViewsBottomLeftCorner)
{
    // An all-white atlas: every digit quad is a white box, drawn at three
    // quarters over the picture. The value is 0 until a second has passed,
    // one glyph 0 centred in the 60 x 30 box at the view's bottom left,
    // 26.25 pixels wide. Without the atlas nothing is drawn.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString atlasPath = dir.filePath(QStringLiteral("Digits.png"));
    QImage atlas(256, 32, QImage::Format_ARGB32);
    atlas.fill(Qt::white);
    ASSERT_TRUE(atlas.save(atlasPath));
    const Rgb lifted{255, 191, 191};
    const struct
    {
        const char* name;
        QString path;
        Rgb inGlyph;
    } cases[] = {
        {"atlas loaded", atlasPath, lifted},
        {"no atlas: no counter", dir.filePath(QStringLiteral("missing.png")), R},
    };
    engine->configuration()->setDebugShowFPS(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TouchPadImagePaths paths;
        paths.digits = c.path;
        makeStage(kView, kPicture, paths);
        setBlank(false);
        frame();
        stage->makeCurrent();
        const struct
        {
            int x, y;
            Rgb expected;
        } pixels[] = {{30, 15, c.inGlyph}, {12, 15, R}, {50, 15, R}, {30, 40, R}};
        for (const auto& p : pixels) {
            unsigned char rgb[3] = {0, 0, 0};
            glReadBuffer(GL_BACK);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(p.x, p.y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
            EXPECT_TRUE(cellsNear({rgb[0], rgb[1], rgb[2]}, {p.expected}, 2)) << "pixel " << p.x << ", " << p.y;
        }
        // The next case builds a stage of its own.
        TearDown();
        SetUp();
        engine->configuration()->setDebugShowFPS(true);
    }
}

// ----------------------------------------------------------------- FX pass

namespace {

FxSettings fxOf(float blur, float contrast, float brightness)
{
    FxSettings fx;
    fx.blur = blur;
    fx.contrast = contrast;
    fx.brightness = brightness;
    return fx;
}

struct FxCase
{
    const char* name;
    FxSettings fx;
    bool blankSecondFrame; // show only what the feedback brought back
    int patchSide;
    std::vector<Rgb> cells;
    int tolerance;
};

FxCase transformCase(const char* name, float tx, float ty, float sx, float sy, float rotate, int side,
                     std::vector<Rgb> cells)
{
    FxSettings fx = fxOf(1.0f, 0.0f, 0.0f);
    fx.transform.translate = GlimUtils::sPoint(tx, ty);
    fx.transform.scale = GlimUtils::sPoint(sx, sy);
    fx.transform.rotate = rotate;
    return {name, fx, true, side, std::move(cells), 0};
}

} // namespace

class StageFxTest : public StageTest
{
};

TEST_F(StageFxTest, FeedbackTransformBlurContrastAndBrightnessChangeTheReadBack)
{
    // Blur 0.5 subtracts 1 - sqrt(0.75) = 0.134 (34 of 255) from each channel.
    const Rgb faded{221, 0, 0};
    const FxCase cases[] = {
        {"no blur: no feedback", fxOf(0.0f, 0.0f, 0.0f), true, 2, {K, K, K, K}, 0},
        {"blur 1: the previous frame unchanged", fxOf(1.0f, 0.0f, 0.0f), true, 2, {R, G, B, W}, 0},
        {"blur 0.5 through the blur program", fxOf(0.5f, 0.0f, 0.0f), true, 2,
         {faded, {0, 221, 0}, {0, 0, 221}, {221, 221, 221}}, 2},
        {"blur below -1 clears instead of NaN", fxOf(-3.0f, 0.0f, 0.0f), true, 2, {K, K, K, K}, 0},
        transformCase("rotate 180", 0.0f, 0.0f, 1.0f, 1.0f, 180.0f, 2, {W, B, G, R}),
        transformCase("translate right by half", 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 2, {K, R, K, B}),
        transformCase("translate down by half", 0.0f, -1.0f, 1.0f, 1.0f, 0.0f, 2, {B, W, K, K}),
        transformCase("scale by half", 0.0f, 0.0f, 0.5f, 0.5f, 0.0f, 4,
                      {K, K, K, K, K, R, G, K, K, B, W, K, K, K, K, K}),
        {"contrast -1 flattens to mid grey", fxOf(0.0f, -1.0f, 0.0f), false, 2,
         {{128, 128, 128}, {128, 128, 128}, {128, 128, 128}, {128, 128, 128}}, 1},
        {"contrast -0.5 halves", fxOf(0.0f, -0.5f, 0.0f), false, 2,
         {{191, 64, 64}, {64, 191, 64}, {64, 64, 191}, {191, 191, 191}}, 1},
        {"brightness 0.1 alone engages the program", fxOf(0.0f, 0.0f, 0.1f), false, 2,
         {{255, 26, 26}, {26, 255, 26}, {26, 26, 255}, {255, 255, 255}}, 1},
    };
    makeStage(kView, kPicture);
    ASSERT_NE(0u, stage->blurProgram().program) << "software GL offers GLSL";
    for (const FxCase& c : cases) {
        SCOPED_TRACE(c.name);
        setFx(fxOf(0.0f, 0.0f, 0.0f));
        setPatch(c.patchSide, c.patchSide);
        setBlank(false);
        frame();
        setFx(c.fx);
        setBlank(c.blankSecondFrame);
        frame();
        EXPECT_TRUE(cellsNear(lastFrame(), c.cells, c.tolerance));
    }
}

TEST(StageLimits, RenderSideStaysWithinWhatTheDriverCanHoldAndDraw)
{
    const struct
    {
        int side, maxTexture, maxViewport, clamped;
    } cases[] = {
        {512, 16384, 16384, 512},  {100000, 16384, 16384, 16384}, {9000, 8192, 16384, 8192},
        {9000, 16384, 4096, 4096}, {0, 16384, 16384, 1},          {-7, 16384, 16384, 1},
        {3000, 0, 0, 3000}, // limits not known yet (no context)
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.clamped, TouchPad::clampRenderSide(c.side, c.maxTexture, c.maxViewport)) << c.side;
}

TEST(StageFxValues, BlurUniformAndContrastFactor)
{
    // The uniform is 1 - sqrt(blur / 2 + 1/2), with blur below -1 taken as -1.
    const struct
    {
        float blur;
        float uniform;
    } blurs[] = {{1.0f, 0.0f},         {0.9999f, 2.50003e-5f}, {0.5f, 0.1339746f},
                 {0.0f, 0.2928932f},   {-1.0f, 1.0f},          {-3.0f, 1.0f}};
    for (const auto& b : blurs) {
        SCOPED_TRACE(b.blur);
        const float u = TouchPad::blurUniform(b.blur);
        EXPECT_TRUE(std::isfinite(u));
        EXPECT_NEAR(b.uniform, u, 1e-6f);
    }
    EXPECT_FLOAT_EQ(0.0f, TouchPadOutput::contrastFactor(-1.0f));
    EXPECT_FLOAT_EQ(0.5f, TouchPadOutput::contrastFactor(-0.5f));
    // From 0 up the factor is tan((contrast + 0.9999) x pi/4): just below 1
    // at 0, and steep towards 1.
    EXPECT_NEAR(0.999843f, TouchPadOutput::contrastFactor(0.0f), 1e-5f);
    EXPECT_NEAR(2.41368f, TouchPadOutput::contrastFactor(0.5f), 1e-4f);
}

TEST_F(StageFxTest, FirstFrameAfterAResizeFeedsBackBlackNotOldMemory)
{
    makeStage(kView, kPicture);
    setPatch(2, 2);
    setBlank(false);
    frame();
    // New tiles, and the next frame feeds them back before anything was
    // captured into them.
    send(CommandMessage::createSetOffscreenSize(32, 32));
    stage->updateOffscreenSize();
    stage->resizeToAspect(kView);
    setFx(fxOf(1.0f, 0.0f, 0.0f));
    setBlank(true);
    frame();
    EXPECT_TRUE(cellsNear(lastFrame(), {K, K, K, K}, 0));
}

// ----------------------------------------------------------- shader files

namespace {

const char* const kSwapChannels = "uniform sampler2D tex;uniform float brightness;void main(){"
                                  "vec4 c = texture2D(tex,gl_TexCoord[0].st);gl_FragColor = vec4(c.g, c.b, c.r, 1.0);}";

struct ShaderFileCase
{
    const char* name;
    const char* vertexFile;   // null: absent
    const char* fragmentFile; // null: absent
    FxSettings fx;
    std::vector<Rgb> cells;
    const char* message; // expected on standard output, "%1" the fragment file's path
};

} // namespace

class StageShaderFileTest : public StageTest
{
};

TEST_F(StageShaderFileTest, ReplacementFilesAreUsedAndBrokenOnesLeaveTheStageRunning)
{
    const FxSettings flatten = fxOf(0.0f, -1.0f, 0.0f);
    const Rgb grey{128, 128, 128};
    const ShaderFileCase cases[] = {
        {"no files: built-in program", nullptr, nullptr, flatten, {grey, grey, grey, grey}, ""},
        {"replacement fragment program", nullptr, kSwapChannels, fxOf(0.0f, 0.0f, 0.1f), {B, R, G, W}, ""},
        {"empty file: built-in program", "", "", flatten, {grey, grey, grey, grey},
         "ignoring customer shader: %1, file empty\n"},
        {"broken fragment: no contrast pass", nullptr, "void main(){ this is not glsl }", flatten, {R, G, B, W},
         "Contrast FX Fragmet Shader shader compile failed:\n"},
        {"broken vertex: no contrast pass", "void main(){ gl_Position = ; }", nullptr, flatten, {R, G, B, W},
         "Contrast FX Veretex Shader shader compile failed:\n"},
    };
    for (const ShaderFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        TouchPadImagePaths paths;
        paths.vertexShader = dir.filePath("vertexShader_Default.txt");
        paths.fragmentShader = dir.filePath("fragmentShader_Default.txt");
        const std::pair<const char*, QString> files[] = {{c.vertexFile, paths.vertexShader},
                                                         {c.fragmentFile, paths.fragmentShader}};
        for (const auto& file : files) {
            if (!file.first)
                continue;
            QFile out(file.second);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(file.first);
        }

        ::testing::internal::CaptureStdout();
        makeStage(kView, kPicture, paths);
        const std::string output = ::testing::internal::GetCapturedStdout();
        QString message = QString::fromLatin1(c.message);
        if (message.contains(QLatin1String("%1")))
            message = message.arg(paths.fragmentShader);
        const std::string expected = message.toStdString();
        EXPECT_NE(std::string::npos, output.find(expected)) << output;
        if (expected.empty()) {
            EXPECT_EQ(std::string::npos, output.find("failed")) << output;
        }

        setPatch(2, 2);
        setBlank(false);
        setFx(c.fx);
        frame();
        frame();
        EXPECT_TRUE(cellsNear(lastFrame(), c.cells, 1));

        // The next case builds a stage of its own.
        TearDown();
        SetUp();
    }
}
