// Writes the seed corpora of the fuzz targets with the program's own packet
// writers and message builders, so every seed is a well-formed input the
// fuzzer can start mutating from. Run by hand when a format changes:
//   fuzz_make_seeds <tests/fuzz folder>
// The files it writes are committed; inputs that once made a target fail sit
// beside them under names of their own and are never rewritten.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BaseShow.h"
#include "CID.h"
#include "CommandMessage.h"
#include "E131Packet.h"
#include "OSCInterface.h"
#include "OscValue.h"

#include <oscpack/osc/OscOutboundPacketStream.h>

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace
{
// Must match fuzz/E131ReceiverFuzz.cpp.
const Bytes kSeparator = {0xE1, 0x31, 'S', 'E', 'P'};

fs::path g_root;

// Creates the target's folder if needed and replaces the file of that name. The seed- prefix keeps
// these files apart from inputs kept under other names, and binary mode prevents newline
// translation.
void write(const std::string& target, const std::string& name, const Bytes& bytes)
{
    const fs::path folder = g_root / target;
    fs::create_directories(folder);
    std::ofstream out(folder / ("seed-" + name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Builds a packet through the program's writer, then sets the sequence, which that writer is not
// given, then fills the slots. The buffer needs its full size first, because the writers fill it
// through a raw pointer and cannot grow it.
Bytes published(const char* cid, uint8_t sequence, uint16_t universe, uint16_t count, uint8_t startCode = 0,
                uint8_t options = 0, uint8_t priority = 100)
{
    Bytes p(size_t(E131::kHeaderSize) + count, 0);
    writeDataPacket(p.data(), CID::fromString(cid), "seed source", priority, 0, options, startCode, universe, count);
    setPacketSequence(p.data(), sequence);
    // Slot values step by 7 and wrap at a byte: slot 36 is 252, slot 37 is 259 - 256 = 3.
    for (uint16_t i = 0; i < count; ++i)
        p[size_t(E131::kOffsetSlots) + i] = uint8_t(i * 7);
    return p;
}

// Lays out the draft form by hand at fixed offsets, where published leaves that to the writer. The
// buffer starts as zeros, so bytes not assigned here stay 0. There is no start code argument: the
// slots follow the header directly.
Bytes draft(const char* cid, uint8_t sequence, uint16_t universe, uint16_t count)
{
    Bytes p(size_t(E131::kDraftHeaderSize) + count, 0);
    packU16BE(&p[0], 0x0010);
    std::memcpy(&p[4], "ASC-E1.17", 9);
    packU32BE(&p[E131::kOffsetRootVector], E131::kRootVectorDraft);
    CID::fromString(cid).copyTo(&p[22]);
    packU32BE(&p[40], 2);
    // Copies ten characters without a terminator; the zeroed buffer supplies the zero after them.
    std::memcpy(&p[44], "draft seed", 10);
    p[77] = sequence;
    packU16BE(&p[78], universe);
    p[82] = 2;
    p[83] = 0xA1;
    packU16BE(&p[86], 1);
    packU16BE(&p[88], count);
    for (uint16_t i = 0; i < count; ++i)
        p[size_t(E131::kDraftHeaderSize) + i] = uint8_t(255 - i);
    return p;
}

// control byte, then the datagrams with the separator between them.
Bytes datagrams(uint8_t control, const std::vector<Bytes>& packets)
{
    // The control byte appears once. Three packets get two separators and a single packet gets
    // none.
    Bytes out{control};
    for (size_t i = 0; i < packets.size(); ++i) {
        if (i)
            out.insert(out.end(), kSeparator.begin(), kSeparator.end());
        out.insert(out.end(), packets[i].begin(), packets[i].end());
    }
    return out;
}

// Packs mode into the two low bits and stepUnits above them: control(2, 2) is 2 | 8 = 10. Mode
// must stay within 0 to 3 and stepUnits within 0 to 63, or bits overlap or are cut off.
uint8_t control(int mode, int stepUnits)
{
    return uint8_t(mode | (stepUnits << 2));
}

// Sources a and b number their packets separately. In two-sources, a sends 0 and 1 and b starts at
// 200; a's 250 is then the stale one, since 250 - 1 is -7 as a signed byte, which E1.31 treats as
// out of order.
void receiverSeeds()
{
    const char* a = "aaaaaaaa-0000-0000-0000-000000000001";
    const char* b = "bbbbbbbb-0000-0000-0000-000000000002";
    const std::string t = "fuzz_e131_receiver";
    write(t, "one-published", datagrams(control(0, 2), {published(a, 0, 1, 3)}));
    write(t, "full-universe", datagrams(control(2, 2), {published(a, 9, 7, 512)}));
    write(t, "one-draft", datagrams(control(1, 2), {draft(b, 4, 1, 8)}));
    // Sampling ends after the second step; a stale sequence, a second source,
    // per-address priority, preview and a terminated stream follow.
    write(t, "two-sources",
          datagrams(control(0, 10), {published(a, 0, 7, 4), published(a, 1, 7, 4), published(b, 200, 7, 4),
                                     published(a, 250, 7, 4), published(a, 2, 7, 4, 0xDD),
                                     published(b, 201, 7, 4, 0, E131::kOptionPreview),
                                     published(a, 3, 7, 4, 0, E131::kOptionTerminated)}));
    write(t, "mixed-forms", datagrams(control(0, 20), {draft(a, 1, 1, 2), published(a, 2, 1, 2), draft(b, 3, 7, 2)}));
}

// Takes ownership of the message: its bytes are copied before the pointer frees it on return, so
// callers can pass a create call directly. The seed's first byte is the fixLength flag, not part
// of the message.
Bytes message(CommandMessage* m, bool fixLength = false)
{
    std::unique_ptr<CommandMessage> owned(m);
    Bytes out{uint8_t(fixLength ? 1 : 0)};
    out.insert(out.end(), m->data(), m->data() + m->size());
    return out;
}

// Each builder called here gets one seed, except createSetEffect, which also gets one with a
// default-constructed list. The number in a file name is one more than the type byte that
// commandStreamSeeds uses for the same command.
void commandSeeds()
{
    using M = CommandMessage;
    const std::string t = "fuzz_command_message";
    const uint32_t ids[] = {3, 1, 4};
    const M::sIdList list(ids, 3);
    M::sSegmentEntry entries[] = {{1, 0, 1000}, {2, 1000, 500}};
    M::sSegmentList segments;
    // As a signed number this is -1, the value the timeline tests pass for a new track. The
    // add-clip, add-effect and move seeds all carry this list.
    segments.track = uint32_t(-1);
    segments.entries = entries;
    segments.count = 2;
    M::sClipEditEntry clipEdits[] = {{1, 0xFF112233u, 10, 20}};
    M::sClipEditList clips;
    clips.entries = clipEdits;
    clips.count = 1;
    M::sTrackEditEntry trackEdits[] = {{1, true}, {2, false}};
    M::sTrackEditList tracks;
    tracks.entries = trackEdits;
    tracks.count = 2;
    M::sSlider slider;
    slider.slider = 1;
    slider.value = 0.5f;
    M::sLayerSlider layerSlider;
    layerSlider.layer = 2;
    layerSlider.slider = slider;
    const GlimUtils::sARGB color{0xFF, 0x10, 0x20, 0x30};
    M::sLayerColor layerColor;
    layerColor.layer = 3;
    layerColor.color = color;
    const GlimUtils::sTouch touch(1, GlimUtils::sTouch::Moved, 0.25f, 0.75f);
    M::sLayerTouch layerTouch;
    layerTouch.layer = 1;
    layerTouch.touch = touch;

    write(t, "01-set-effect", message(M::createSetEffect(list)));
    write(t, "01-clear-effect", message(M::createSetEffect(M::sIdList())));
    write(t, "02-set-layer-effect", message(M::createSetLayerEffect(2, 1)));
    write(t, "03-clip-selection", message(M::createClipSelection(list)));
    write(t, "04-delete-clips", message(M::createDeleteClips(list)));
    write(t, "05-edit-clips", message(M::createEditClips(clips)));
    write(t, "06-add-clip-segments", message(M::createAddClipSegments(segments)));
    write(t, "07-add-effect-segments", message(M::createAddEffectSegments(segments)));
    write(t, "08-segment-selection", message(M::createSegmentSelection(list)));
    write(t, "09-delete-segments", message(M::createDeleteSegments(list)));
    write(t, "10-move-segments", message(M::createMoveSegments(segments), true));
    write(t, "11-set-segment-timing", message(M::createSetSegmentTiming(5, 100, 2000)));
    write(t, "12-track-selection", message(M::createTrackSelection(list)));
    write(t, "13-edit-tracks", message(M::createEditTracks(tracks)));
    write(t, "14-reorder-tracks", message(M::createReorderTracks(list)));
    write(t, "15-delete-tracks", message(M::createDeleteTracks(list)));
    write(t, "16-arm-recording", message(M::createArmRecording(-1, 0xFF00FF00u)));
    write(t, "17-start-recording", message(M::createStartRecording()));
    write(t, "18-stop-recording", message(M::createStopRecording(true, false)));
    write(t, "19-set-slider", message(M::createSetSlider(slider)));
    write(t, "20-set-layer-slider", message(M::createSetLayerSlider(layerSlider)));
    write(t, "21-set-start-color", message(M::createSetStartColor(color)));
    write(t, "22-set-layer-start-color", message(M::createSetLayerStartColor(layerColor)));
    write(t, "23-set-end-color", message(M::createSetEndColor(color)));
    write(t, "24-set-layer-end-color", message(M::createSetLayerEndColor(layerColor)));
    write(t, "25-touch", message(M::createTouch(touch)));
    write(t, "26-layer-touch", message(M::createLayerTouch(layerTouch)));
    write(t, "27-play", message(M::createPlay()));
    write(t, "28-pause", message(M::createPause()));
    write(t, "29-seek", message(M::createSeek(12345)));
    write(t, "30-set-repeat", message(M::createSetRepeat(true)));
    write(t, "31-set-fx", message(M::createSetFx(FxSettings())));
    write(t, "32-set-timeline-scale", message(M::createSetTimelineScale(1.5f)));
    write(t, "33-set-rig-input", message(M::createSetRigInput(1, 5568, 4)));
    write(t, "34-set-osc-port", message(M::createSetOscPort(7000)));
    write(t, "35-set-offscreen-size", message(M::createSetOffscreenSize(640, 480)));
}

// Leaves the terminator out, so a seed file ends with its last character. Text with an embedded
// zero would be cut there.
Bytes text(const char* s)
{
    return Bytes(s, s + std::strlen(s));
}

// Settings text in INI form: empty, filled, with a lower version and few keys, and with values
// that do not fit. A doubled backslash in the literals writes a single one to the file.
void settingsSeeds()
{
    const std::string t = "fuzz_settings";
    write(t, "empty", Bytes());
    // Colours are decimal 32-bit values: StartColor 4294901760 is 0xFFFF0000 and EndColor
    // 4278190335 is 0xFF0000FF.
    write(t, "typical", text("[General]\nVersion=1.0.0.0\n\n"
                             "[Timeline]\nZoom=50\nClipColor=4281545523\nRepeat=1\n\n"
                             "[Engine]\nRate=20\nEffectTextureSmoothing=1\nOffscreenTextureSmoothing=0\n"
                             "OffscreenTextureTileWidth=256\nOffscreenTextureTileHeight=256\n"
                             "OffscreenTextureWidth=640\nOffscreenTextureHeight=480\n"
                             "Slider\\Intensity=80\nSlider\\Rate=20\nSlider\\StartColor=4294901760\n"
                             "Slider\\EndColor=4278190335\n\n"
                             "[Input]\nOSC\\Port=7000\nOSC\\Rate=20\nRig\\Layers=4\nRig\\Port=5568\n"
                             "Rig\\Universe=1\nRig\\Rate=20\n\n"
                             "[Output]\nVideo\\StayOnTop=1\nRig\\IP=127.0.0.1\nRig\\ShowOverlay=0\n"
                             "Rig\\SourceCID=aaaaaaaa-0000-0000-0000-000000000001\nRig\\Priority=100\n"
                             "Rig\\Rate=25\n\n"
                             "[Debug]\nQuickStart=0\nShowFPS=1\nShowDebugWindow=0\n\n"
                             "[FX]\nBlur=0\nContrast=10000\nBrightness=0\nScaleX=10000\nScaleY=10000\n"
                             "TranslateX=-2500\nTranslateY=2500\nRotate=900\n"));
    write(t, "old-version", text("[General]\nVersion=0.9.0.0\n[Engine]\nRate=40\nOffscreenTextureSmoothing=0\n"));
    // 9999999999 is past 32 bits, 70000 past 16 and 300 past 8, and 1e40 is too large for a float.
    // ClipColor is hexadecimal here where the typical seed has decimal.
    write(t, "odd-values", text("[Timeline]\nZoom=-5\nClipColor=0x12\n[Engine]\nSlider\\Rate=9999999999\n"
                                "OffscreenTextureWidth=-1\n[Input]\nRig\\Universe=70000\nRig\\Layers=300\n"
                                "[FX]\nRotate=nan\nBlur=1e40\n[Output]\nRig\\SourceCID={not a cid}\n"));
}
// One message per address of the table with an argument of the kind it
// takes, plus bundles and wrong kinds.
void oscSeeds()
{
    const std::string t = "fuzz_osc_input";
    // An OutboundPacketStream writes into a fixed buffer and throws when it is full, so this must
    // also hold the bundle, which grows with the address table.
    constexpr size_t kCapacity = 4096;
    auto bytesOf = [](const osc::OutboundPacketStream& p) {
        return Bytes(reinterpret_cast<const uint8_t*>(p.Data()), reinterpret_cast<const uint8_t*>(p.Data()) + p.Size());
    };
    // Appends what a table type takes: an int32, a packed colour, two floats for a Point, or one
    // float for any other type.
    auto argument = [](osc::OutboundPacketStream& p, int type) {
        switch (type) {
        case OscValue::Integer: p << osc::int32(2); break;
        case OscValue::ColorInteger: p << osc::int32(int32_t(0x80FF2010)); break;
        case OscValue::Point: p << 0.25f << 0.75f; break;
        default: p << 0.5f; break;
        }
    };
    int n = 0;
    for (const auto& entry : OSCInterface::addressMap()) {
        std::vector<char> buffer(kCapacity);
        osc::OutboundPacketStream p(buffer.data(), buffer.size());
        p << osc::BeginMessage(entry.first.c_str());
        argument(p, entry.second.type);
        p << osc::EndMessage;
        char name[16];
        std::snprintf(name, sizeof(name), "%03d", n++);
        std::string file = std::string(name) + entry.first;
        // Slashes would be read as folders when write builds the path, so a fourth address /a/b
        // becomes seed-003-a-b. The number follows the table's order: adding an address can rename
        // later seeds, and files under their former names stay in the folder.
        for (char& c : file)
            if (c == '/')
                c = '-';
        write(t, file, bytesOf(p));
    }
    // Shared by both streams below. The second overwrites the first packet, which write has stored
    // by then.
    std::vector<char> buffer(kCapacity);
    {
        osc::OutboundPacketStream p(buffer.data(), buffer.size());
        p << osc::BeginBundleImmediate;
        int i = 0;
        for (const auto& entry : OSCInterface::addressMap()) {
            // Keeps entries 0, 5, 10 and so on; i advances for skipped entries too, because the
            // increment is part of the test.
            if (i++ % 5)
                continue;
            p << osc::BeginMessage(entry.first.c_str());
            argument(p, entry.second.type);
            p << osc::EndMessage;
        }
        p << osc::EndBundle;
        write(t, "bundle", bytesOf(p));
    }
    {
        osc::OutboundPacketStream p(buffer.data(), buffer.size());
        p << osc::BeginBundle(1) << osc::BeginBundle(2);
        const auto& first = *OSCInterface::addressMap().begin();
        // A string, a bool, nil, a double, a 64-bit integer and a blob: argument writes none of
        // these kinds.
        p << osc::BeginMessage(first.first.c_str()) << "text" << true << osc::Nil << 1.0 << osc::int64(7)
          << osc::Blob("ab", 2) << osc::EndMessage;
        p << osc::EndBundle << osc::EndBundle;
        write(t, "nested-wrong-kinds", bytesOf(p));
    }
}
void patchSeeds()
{
    const std::string t = "fuzz_patch";
    // In universe 1, port plus footprint gives the next port: 0 + 3 = 3, 3 + 3 = 6, 6 + 1 = 7, 7 +
    // 2 = 9. In universe 2 the last lamp jumps to 505 and, 8 wide, reaches 512. Index rises in
    // threes, so the eight cells of the 4 x 2 grid take 0 to 21.
    write(t, "grid", text("<RigOutput><Patch Priority=\"100\" Width=\"4\" Height=\"2\"><Universes>"
                          "<Universe Id=\"1\"><Lamps>"
                          "<Lamp Port=\"0\" Mode=\"RGB\" Index=\"0\" Footprint=\"3\"/>"
                          "<Lamp Port=\"3\" Mode=\"RGB\" Index=\"3\" Footprint=\"3\"/>"
                          "<Lamp Port=\"6\" Mode=\"Dimmer\" Index=\"6\" Footprint=\"1\"/>"
                          "<Lamp Port=\"7\" Mode=\"Dimmer16\" Index=\"9\" Footprint=\"2\"/>"
                          "<Lamp Port=\"9\" Mode=\"CMY\" Index=\"12\" Footprint=\"3\"/>"
                          "<Lamp Port=\"12\" Mode=\"CYM\" Index=\"15\" Footprint=\"4\"/>"
                          "</Lamps></Universe>"
                          "<Universe Id=\"2\"><Lamps>"
                          "<Lamp Port=\"0\" Mode=\"RGB16\" Index=\"18\" Footprint=\"6\"/>"
                          "<Lamp Port=\"6\" Mode=\"CMY16\" Index=\"21\" Footprint=\"6\"/>"
                          "<Lamp Port=\"12\" Mode=\"CYM16\" Index=\"0\" Footprint=\"6\"/>"
                          "<Lamp Port=\"505\" Mode=\"7Color\" Index=\"7\" Footprint=\"8\"/>"
                          "</Lamps></Universe>"
                          "</Universes></Patch></RigOutput>"));
    // Values at or past a limit: priority 300 does not fit a byte, the universe ids are 0 and
    // 65535, and a lamp at port 510 claims 65535 slots. The lamps at port 512 have no Footprint,
    // and one has its mode in lower case.
    write(t, "edges", text("<RigOutput><Patch Priority=\"300\" Width=\"1\" Height=\"1\"><Universes>"
                           "<Universe Id=\"0\"><Lamps><Lamp Port=\"512\" Mode=\"rgb\" Index=\"0\"/>"
                           "<Lamp Port=\"512\" Mode=\"Dimmer\" Index=\"0\"/></Lamps></Universe>"
                           "<Universe Id=\"65535\"><Lamps><Lamp Port=\"510\" Mode=\"RGB\" Index=\"0\" "
                           "Footprint=\"65535\"/></Lamps></Universe>"
                           "</Universes></Patch></RigOutput>"));
}

void dmxSeeds()
{
    const std::string t = "fuzz_dmx_input";
    // layer count, start port (high, low), then the slots from the first one.
    Bytes full{4, 0, 1};
    // 83 slots are 11 + 4 x 18: the leading channels, then 18 for each layer. The values end at 82
    // x 3 + 1 = 247, so none wraps.
    for (int i = 0; i < 83; ++i)
        full.push_back(uint8_t(i * 3 + 1));
    write(t, "four-layers", full);
    // Two layers are announced, but after 99 zeros for ports 1 to 99 the block is 29 bytes, 11 +
    // 18, so the data ends after the first layer.
    Bytes offset{2, 0, 100};
    offset.insert(offset.end(), 99, 0);
    const uint8_t block[] = {1, 0, 44, 255, 0, 128, 64, 32, 16, 8, 4,
                             128, 64, 32, 16, 255, 0, 0, 128, 0, 255, 0, 255, 3, 1, 0x80, 0, 0x40, 0};
    offset.insert(offset.end(), std::begin(block), std::end(block));
    write(t, "start-port-100", offset);
    // Touch: press, move, release, tap; playback modes.
    const Bytes sep = {0xD3, 'X', 'S', 'E', 'P'};
    Bytes touches{1, 0, 1};
    const uint8_t modes[] = {1, 1, 0, 2, 0};
    for (size_t i = 0; i < sizeof(modes); ++i) {
        if (i)
            touches.insert(touches.end(), sep.begin(), sep.end());
        Bytes channels(29, 0);
        channels[0] = uint8_t(i % 3);
        // 11 skips the leading channels; 13, 14 and 16 are offsets within the layer. Over the five
        // frames offset 14 takes 0, 0x40, 0x80, 0xC0 and wraps to 0, while 16 climbs to 0x80.
        channels[11 + 13] = modes[i];
        channels[11 + 14] = uint8_t(0x40 * i);
        channels[11 + 16] = uint8_t(0x20 * i);
        touches.insert(touches.end(), channels.begin(), channels.end());
    }
    write(t, "touch-sequence", touches);
}

// The first seed is kBaseShow as it stands. The second carries effect, interface, input, patch and
// OSC port sections; its 2 x 1 patch has two RGB lamps, at ports 0 and 3.
void showSeeds()
{
    const std::string t = "fuzz_show_file";
    write(t, "base", text(kBaseShow));
    write(t, "inputs-and-patch",
          text("<lumaTile Version=\"1.0.0.0\">\n"
               "<FX><Blur Percent=\"0.2500\"/><Contrast Percent=\"-0.5000\"/><Brightness Percent=\"1.0000\"/>"
               "<Transform Rotate=\"90.0000\" TranslateX=\"0.0100\" TranslateY=\"-0.0100\" ScaleX=\"1.1000\" "
               "ScaleY=\"0.9000\"/></FX>\n"
               "<Interface><Timeline Scale=\"0.5000\"/><OffscreenTexture Height=\"480\" Width=\"640\"/>"
               "</Interface>\n"
               "<RigInput Port=\"1\" Universe=\"7\" Layers=\"4\"/>\n"
               "<RigOutput><Patch Priority=\"100\" Width=\"2\" Height=\"1\"><Universes><Universe Id=\"1\">"
               "<Lamps><Lamp Port=\"0\" Mode=\"RGB\" Index=\"0\" Footprint=\"3\"/>"
               "<Lamp Port=\"3\" Mode=\"RGB\" Index=\"3\" Footprint=\"3\"/></Lamps></Universe>"
               "</Universes></Patch></RigOutput>\n"
               "<OSCInput Port=\"7000\"/>\n"
               "</lumaTile>\n"));
}

// Command streams as the target decodes them: a type byte (type - 1), a
// frame-step byte, then the arguments, which come from the bytes that follow.
void commandStreamSeeds()
{
    // By the numbers in commandSeeds' file names, less one, byte 15 arms recording, 16 starts it,
    // 17 stops it and 26 plays. The hand-written streams below depend on that numbering and on how
    // many argument bytes each command takes.
    const std::string t = "fuzz_command_stream";
    Bytes every;
    // Each type gets 16 bytes: the type, the same 14 bytes and a 10, so 560 in all. A command may
    // use fewer bytes than its group holds, so decoding need not stay in step with the groups. A
    // new command type needs a higher bound here.
    for (int type = 0; type < 35; ++type) {
        every.push_back(uint8_t(type));
        const uint8_t args[] = {2, 1, 1, 3, 1, 0, 1, 2, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02};
        every.insert(every.end(), std::begin(args), std::end(args));
        every.push_back(10);
    }
    write(t, "every-type", every);
    // Arm a new clip, record, stop and keep; play the timeline; delete a clip.
    write(t, "record-and-play", Bytes{15, 1, 0, 0xFF, 0, 0, 0, 16, 10, 18, 1, 100, 24, 0, 0, 1, 120, 80, 25,
                                      20, 24, 1, 1, 200, 100, 17, 5, 1, 26, 50, 29, 1, 1, 2, 3, 1, 200});
    // Timeline edits: add clip and live segments, move, retime, delete.
    write(t, "timeline-edits", Bytes{5, 2, 1, 0, 2, 0, 4, 1, 0, 2, 8, 1, 1, 5, 8, 9, 9, 1, 12, 10,
                                     3, 2, 1, 1, 0, 4, 1, 3, 0, 8, 3, 1, 4, 9, 2, 0, 1, 30, 12, 1, 2, 1,
                                     26, 20, 14, 2, 1, 0, 20});
}
} // namespace

// Takes exactly one argument, the folder above the targets' folders; otherwise it prints the usage
// and returns 2. The seed functions share only g_root, so they may run in any order once it is
// set. If a folder cannot be created, create_directories throws and the run ends.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <tests/fuzz folder>\n", argv[0]);
        return 2;
    }
    g_root = argv[1];
    receiverSeeds();
    commandSeeds();
    settingsSeeds();
    oscSeeds();
    patchSeeds();
    dmxSeeds();
    showSeeds();
    commandStreamSeeds();
    return 0;
}
