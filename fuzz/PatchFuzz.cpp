// The "Patch" element of a show file, on its own: arbitrary XML loaded as a
// patch, then the lamps it holds turned into DMX slots from a frame of the
// patch's own size (and from a frame that is too short), both ways the output
// can do it; then the patch saved, loaded again and saved again, which must
// give the same text.

#include <QDomDocument>
#include <QDomElement>
#include <QString>

#include <cstdint>
#include <cstring>
#include <memory>

#include "FuzzSupport.h"
#include "LampWriter.h"
#include "Patch.h"
#include "ShowFile.h"
#include "ShowWriter.h"

namespace
{
// Larger frames are legal but make every input slow; their lamps are still
// loaded, saved and compared.
constexpr int kMaxFrameBytes = 1 << 20;

QString saved(const Patch& patch)
{
    QDomDocument document;
    QDomElement parent = document.createElement(QStringLiteral("RigOutput"));
    document.appendChild(parent);
    const_cast<Patch&>(patch).save(nullptr, parent);
    return QString::fromUtf8(ShowWriter::toBytes(document, ShowFile::Indent));
}

void writeSlots(const Patch& patch)
{
    const int frameLength = patch.frameSize();
    if (frameLength <= 0 || frameLength > kMaxFrameBytes)
        return;
    std::unique_ptr<uint8_t[]> frame(new uint8_t[size_t(frameLength)]);
    for (int i = 0; i < frameLength; ++i)
        frame[size_t(i)] = uint8_t(i * 31 + 7);
    const int shortLength = frameLength / 2;
    std::unique_ptr<uint8_t[]> shortFrame(new uint8_t[size_t(shortLength)]);
    std::memcpy(shortFrame.get(), frame.get(), size_t(shortLength));

    for (const auto& entry : patch.universes()) {
        const Patch::sUniverse& universe = *entry.second;
        const int count = LampWriter::slotCount(universe);
        if (count < 0 || count > LampWriter::kMaxSlots)
            fuzzsupport::fault("slot count outside a universe");
        // Exactly the slots a packet carries, so a write past them is caught.
        std::unique_ptr<uint8_t[]> direct(new uint8_t[size_t(count)]());
        std::unique_ptr<uint8_t[]> planned(new uint8_t[size_t(count)]());
        LampWriter::writeUniverse(universe, frame.get(), frameLength, direct.get(), count);
        LampWriter::writePlan(LampWriter::plan(universe, frameLength, count), frame.get(), planned.get());
        if (std::memcmp(direct.get(), planned.get(), size_t(count)) != 0)
            fuzzsupport::fault("the planned pass writes other slots than the lamp by lamp pass");
        LampWriter::writeUniverse(universe, shortFrame.get(), shortLength, direct.get(), count);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QDomDocument document;
    if (!document.setContent(QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size))))
        return 0;
    Patch patch;
    patch.load(nullptr, document.documentElement());
    writeSlots(patch);

    const QString first = saved(patch);
    QDomDocument again;
    again.setContent(first);
    Patch reloaded;
    reloaded.load(nullptr, again.documentElement());
    const QString second = saved(reloaded);
    if (first != second)
        fuzzsupport::fault("a loaded patch does not survive its own save", first.toUtf8(), second.toUtf8());
    return 0;
}
