// Command messages from outside: any program can drop mime data on the
// window, so the bytes of a drop are hostile. Each input goes the way a drop
// goes (mime data -> message), then through every reader, then through
// CommandProcessor::process onto a target that only records.
//
// Input: one control byte, then the message bytes. With control bit 0 set the
// length field is made to agree with the input, so the fuzzer spends its
// time on payloads rather than on finding the length.

#include <QByteArray>
#include <QMimeData>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "CommandMessage.h"
#include "CommandProcessor.h"
#include "CheckingTarget.h"

using checking::fault;
using checking::use;
using checking::RecordingTarget;

namespace
{
// Feeds one untrusted byte string through the message path and reports any broken rule through
// fault(). LLVMFuzzerTestOneInput builds the message, compares it with the bytes it came from,
// hands it to readAll, and last gives it up to the processor. readAll tries the readers whatever
// the message's type, and passes the lists they accept to checkIdList or checkEntries. The target
// and processor are made once in LLVMFuzzerInitialize and serve every later input, so state they
// keep carries over from one input to the next.
constexpr char kMimeFormat[] = "9700A017-EC3B-4f2a-AB5C-9CEE97C02D3F";
constexpr uint8_t kFixLength = 0x01;

// An id list is a view into the message's own bytes, so its whole range must lie between data()
// and data() + size(). The bounds are tested before toVector() reads through the pointer.
void checkIdList(const CommandMessage& m, const CommandMessage::sIdList& list)
{
    // An empty list passes whatever its pointer holds, null included.
    if (list.count == 0)
        return;
    const auto* first = static_cast<const unsigned char*>(list.ids);
    // The count is widened to size_t before the multiplication, so on a 64-bit build a huge count
    // cannot wrap to a small byte length and pass.
    if (!first || first < m.data() || first + size_t(list.count) * CommandMessage::IdSize > m.data() + m.size())
        fault("id list view outside the message", m.type());
    for (uint32_t id : list.toVector())
        use(id);
}

// Works for any list with count, entries and clear(). Reading the first byte of each entry shows a
// count larger than the array behind it; the list is taken by non-const reference because it is
// cleared at the end.
template <typename List>
void checkEntries(const CommandMessage& m, List& list)
{
    for (uint32_t i = 0; i < list.count; ++i)
        use(reinterpret_cast<const unsigned char*>(&list.entries[i])[0]);
    list.clear();
}

// Every reader on the message; a reader of one type must refuse every other.
void readAll(const CommandMessage& m)
{
    const unsigned type = m.type();
    // Passes the reader's answer through, so it can stand as a condition. A refusal is no fault
    // even when the types match, since the payload may still be malformed.
    auto expect = [&](bool ok, unsigned readerType) {
        if (ok && readerType != type)
            fault("a reader accepted a message of another type", readerType);
        return ok;
    };
    using M = CommandMessage;
    {
        // Each reader is paired with the one type it may accept; a wrong pairing here would be
        // reported as a fault of the reader.
        const std::pair<unsigned, bool (M::*)(M::sIdList&) const> idReaders[] = {
            {M::SetEffect, &M::readSetEffect},         {M::ClipSelection, &M::readClipSelection},
            {M::DeleteClips, &M::readDeleteClips},     {M::SegmentSelection, &M::readSegmentSelection},
            {M::DeleteSegments, &M::readDeleteSegments}, {M::TrackSelection, &M::readTrackSelection},
            {M::ReorderTracks, &M::readReorderTracks}, {M::DeleteTracks, &M::readDeleteTracks},
        };
        for (const auto& r : idReaders) {
            M::sIdList list;
            if (expect((m.*r.second)(list), r.first))
                checkIdList(m, list);
        }
        M::sIdList list;
        // The general reader is tied to no single type, so its answer skips expect() and only the
        // list is checked.
        if (m.readIdList(list))
            checkIdList(m, list);
    }
    {
        const std::pair<unsigned, bool (M::*)(M::sSegmentList&) const> segmentReaders[] = {
            {M::AddClipSegments, &M::readAddClipSegments},
            {M::AddEffectSegments, &M::readAddEffectSegments},
            {M::MoveSegments, &M::readMoveSegments},
        };
        for (const auto& r : segmentReaders) {
            M::sSegmentList list;
            if (expect((m.*r.second)(list), r.first))
                checkEntries(m, list);
        }
        M::sSegmentList list;
        if (m.readSegmentList(list))
            checkEntries(m, list);
    }
    {
        M::sClipEditList clips;
        if (expect(m.readEditClips(clips), M::EditClips))
            checkEntries(m, clips);
        M::sTrackEditList tracks;
        if (expect(m.readEditTracks(tracks), M::EditTracks))
            checkEntries(m, tracks);
    }
    GlimUtils::sARGB color{};
    M::sLayerColor layerColor;
    expect(m.readSetStartColor(color), M::SetStartColor);
    expect(m.readSetEndColor(color), M::SetEndColor);
    expect(m.readSetLayerStartColor(layerColor), M::SetLayerStartColor);
    expect(m.readSetLayerEndColor(layerColor), M::SetLayerEndColor);
    m.readColor(color);
    m.readLayerColor(layerColor);

    // The readers below share these variables: only acceptance is checked, not the values read.
    uint8_t u8 = 0;
    uint16_t u16a = 0, u16b = 0;
    uint32_t u32a = 0, u32b = 0, u32c = 0;
    int32_t i32a = 0, i32b = 0;
    bool b1 = false, b2 = false;
    float f = 0.0f;
    M::sSlider slider;
    M::sLayerSlider layerSlider;
    GlimUtils::sTouch touch{};
    M::sLayerTouch layerTouch;
    FxSettings fx;
    expect(m.readSetLayerEffect(u8, u32a), M::SetLayerEffect);
    expect(m.readSetSegmentTiming(u32a, u32b, u32c), M::SetSegmentTiming);
    expect(m.readArmRecording(i32a, u32a), M::ArmRecording);
    expect(m.readStopRecording(b1, b2), M::StopRecording);
    expect(m.readSetSlider(slider), M::SetSlider);
    expect(m.readSetLayerSlider(layerSlider), M::SetLayerSlider);
    expect(m.readTouch(touch), M::Touch);
    expect(m.readLayerTouch(layerTouch), M::LayerTouch);
    expect(m.readSeek(u32a), M::Seek);
    expect(m.readSetRepeat(b1), M::SetRepeat);
    expect(m.readSetFx(fx), M::SetFx);
    expect(m.readSetTimelineScale(f), M::SetTimelineScale);
    expect(m.readSetRigInput(u16a, u16b, u8), M::SetRigInput);
    expect(m.readSetOscPort(u16a), M::SetOscPort);
    expect(m.readSetOffscreenSize(i32a, i32b), M::SetOffscreenSize);
}

RecordingTarget* g_target = nullptr;
CommandProcessor* g_processor = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_target = new RecordingTarget;
    g_processor = new CommandProcessor;
    g_processor->setTarget(g_target);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The constructor copies, so the length can be patched without writing to the fuzzer's const
    // input.
    QByteArray bytes(reinterpret_cast<const char*>(data + 1), int(size - 1));
    // With the bit set, a 13-byte input leaves 12 message bytes, whose first four are overwritten
    // with 12 in host byte order. Messages under four bytes stay as they are.
    if ((data[0] & kFixLength) && bytes.size() >= 4) {
        const uint32_t length = uint32_t(bytes.size());
        std::memcpy(bytes.data(), &length, sizeof(length));
    }

    // What a drop does.
    QMimeData mime;
    mime.setData(QString::fromLatin1(kMimeFormat), bytes);
    std::unique_ptr<CommandMessage> message(commandFromMimeData(&mime));
    // Null means the bytes were refused as a message, which is a valid outcome.
    if (!message)
        return 0;
    // Sizes are compared first, so memcmp runs only when both buffers have the same length.
    if (message->size() != uint32_t(bytes.size()) ||
        std::memcmp(message->data(), bytes.constData(), size_t(bytes.size())) != 0)
        fault("the message differs from the dropped bytes", message->type());

    readAll(*message);
    // release() ends the ownership held here, so the message must not be touched afterwards; the
    // comparison and the readers have to come first.
    g_processor->process(message.release());
    return 0;
}
