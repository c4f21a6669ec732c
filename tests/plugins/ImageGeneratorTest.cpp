/*
 * Runs ImageGenerator against temporary folders and reads the PNG files back, so both the parser
 * and the pixels it produces are tested. generateLine() takes one line and generate() a whole
 * manifest; both write below the given folder and report through their return value, error() and
 * written(). Each test has its own QTemporaryDir, which deletes its contents when the test ends,
 * so no test sees another's images.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "ImageGenerator.h"

namespace {

// Subtracting one flips the lowest set bit and the zeros below it, so the AND is zero when only
// one bit was set: 64 & 63 is 0, but 96 & 95 is 64. Zero would pass that test too, hence n > 0.
bool isPowerOfTwo(int n)
{
    return n > 0 && (n & (n - 1)) == 0;
}

TEST(ImageGenerator, RefusesBadLinesAndWritesNothing)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const char* bad[] = {
        "a.png orb 64",                        // too few fields
        "a.png nosuchkind 64 64",              // unknown kind
        "a.png orb 0 64",                      // empty
        "a.png orb 64 x",                      // not a number
        "a.png orb 99999 64",                  // absurd size
        "a.png orb 64 64 extra",               // arguments the kind does not take
        "a.png disc 64 64 1.5",                // body larger than the quad
        "a.png effect-icon 64 64 water #123",  // bad colour
        "../a.png orb 64 64",                  // outside the assets folder
        "/tmp/a.png orb 64 64",                // absolute
        "x/../../a.png orb 64 64",             // outside after cleaning
    };
    for (const char* line : bad) {
        // A fresh generator for each line keeps an error text or a count from an earlier line out
        // of this one's checks.
        ImageGenerator generator;
        EXPECT_FALSE(generator.generateLine(QString::fromLatin1(line), out.path())) << line;
        EXPECT_FALSE(generator.error().isEmpty()) << line;
        EXPECT_EQ(generator.written(), 0) << line;
    }
    // All the lines share one folder, so a single look at the end also finds folders created
    // before a line was refused.
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST(ImageGenerator, ReportsTheManifestLineThatFailed)
{
    QTemporaryDir out;
    const QString manifest = QDir(out.path()).filePath("m.manifest");
    QFile file(manifest);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("# comment\n\nok/a.png orb 8 8\nok/b.png what 8 8\n");
    // Closing flushes the buffered text; otherwise the generator could open a manifest that is
    // still empty.
    file.close();
    ImageGenerator generator;
    EXPECT_FALSE(generator.generate(manifest, out.path()));
    EXPECT_TRUE(generator.error().contains(":4:")) << generator.error().toStdString();
    EXPECT_EQ(generator.written(), 1);
}

TEST(ImageGenerator, TheManifestGivesEveryLibraryItsIconAndTexture)
{
    QTemporaryDir out;
    ImageGenerator generator;
    ASSERT_TRUE(generator.generate(QStringLiteral(LUMA_IMAGE_MANIFEST), out.path()))
        << generator.error().toStdString();

    const struct {
        const char* library;
        const char* texture;
    } libraries[] = {{"Aquavat", "ParticleOrb.png"}, {"Daziva", "Fire.png"}, {"Faeglint", "Fire.png"},
                     {"Pulzo", "Texture.png"},       {"Dedod", "Texture.png"}, {"Ashlift", "Texture.png"}};
    for (const auto& lib : libraries) {
        const QDir folder(QDir(out.path()).filePath(QStringLiteral("plugins/") + lib.library));
        const QImage icon(folder.filePath("Icon.png"));
        // A missing or unreadable file gives a null image, so stop here before reading its pixels.
        ASSERT_FALSE(icon.isNull()) << lib.library;
        EXPECT_LE(icon.width(), 64);
        EXPECT_LE(icon.height(), 64);
        // The icon is opaque in its middle.
        EXPECT_EQ(qAlpha(icon.pixel(icon.width() / 2, icon.height() - 4)), 255) << lib.library;

        const QImage texture(folder.filePath(lib.texture));
        ASSERT_FALSE(texture.isNull()) << lib.library << " " << lib.texture;
        EXPECT_EQ(texture.width(), texture.height());
        EXPECT_TRUE(isPowerOfTwo(texture.width()));
        // White, shaped by alpha: full in the middle, nothing in the corners.
        const QRgb centre = texture.pixel(texture.width() / 2, texture.height() / 2);
        EXPECT_EQ(qRed(centre), 255);
        EXPECT_EQ(qGreen(centre), 255);
        EXPECT_EQ(qBlue(centre), 255);
        EXPECT_GT(qAlpha(centre), 240) << lib.texture;
        EXPECT_EQ(qAlpha(texture.pixel(0, 0)), 0) << lib.texture;
        EXPECT_EQ(qAlpha(texture.pixel(texture.width() - 1, texture.height() - 1)), 0) << lib.texture;
    }
}

TEST(ImageGenerator, TheBallTextureIsSolidOutToItsBodyRadius)
{
    QTemporaryDir out;
    ImageGenerator generator;
    ASSERT_TRUE(generator.generateLine(QStringLiteral("Texture.png disc 128 128 0.6"), out.path()));
    const QImage texture(QDir(out.path()).filePath("Texture.png"));
    ASSERT_EQ(texture.size(), QSize(128, 128));
    // The samples run right along the centre row on both sides of the body's edge at 0.6 x 64 =
    // 38.4; the last, at x = 126, is still inside the image.
    const int centre = 64;
    // Half-size 64: solid to about 38 pixels out, faint beyond.
    EXPECT_EQ(qAlpha(texture.pixel(centre + 34, centre)), 255);
    EXPECT_LT(qAlpha(texture.pixel(centre + 44, centre)), 64);
    EXPECT_LT(qAlpha(texture.pixel(centre + 62, centre)), 8);
}

} // namespace
