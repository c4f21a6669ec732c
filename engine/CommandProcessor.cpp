/*
 * Carries out one command message at a time on the target object. process() takes the message
 * over, dispatch() picks a handler by the type field, and the handler decodes the payload through
 * the matching reader, tests or clamps some of the values and calls the target. List payloads are
 * first turned into vectors that no longer depend on the message, which is deleted as soon as the
 * handler returns. The result is false when a message is refused here; for list edits and segment
 * timing it is otherwise the target's own answer. A target must be set first, since the handlers
 * use it without a test of their own.
 */
#include "CommandProcessor.h"

#include "CommandMessage.h"
#include "EffectManagerWithCommandInterface.h"

#include <cmath>
#include <vector>

namespace {

// Segment records become segment values that carry the record's id (a clip
// id, a plug-in index or a segment id, by type).  The values are built
// without posting: they are only carriers, and a refused edit must change
// nothing, not even the show's modified flag.  What an accepted edit changes
// is posted by the timeline as it takes each segment.
std::vector<Segment> toSegments(const CommandMessage::sSegmentList& list)
{
    // Read from a default-constructed segment, so a carrier has the same source as a segment
    // nobody has assigned one to.
    const std::uint32_t unsetSource = Segment().source();
    std::vector<Segment> segments;
    segments.reserve(list.count);
    for (std::uint32_t i = 0; i < list.count; ++i) {
        // The kind is Clip for all three segment commands, effect segments and moves included, so
        // it tells the receiver nothing. What the id refers to follows from the target method that
        // is called with the list.
        Segment segment(Segment::Clip, unsetSource, list.entries[i].start, list.entries[i].duration);
        segment.setId(list.entries[i].id);
        segments.push_back(segment);
    }
    return segments;
}

// Must pass before a raw byte is cast to EnumSliders. The highest index accepted is SliderCount -
// 1; SliderCount itself is refused.
bool isSliderIndex(std::uint8_t index)
{
    return index < GlimUtils::SliderCount;
}

// A value that is not a finite number is refused: it would be stored, drawn
// and recorded, yet a show file cannot carry it back (a saved "nan" does not
// read), so the show would not survive its own save.
bool isFinite(float value)
{
    return std::isfinite(value);
}

// One bad coordinate refuses the whole touch. Only finiteness is tested, so a finite coordinate of
// any size passes.
bool isFinite(const GlimUtils::sTouch& touch)
{
    return isFinite(touch.x) && isFinite(touch.y);
}

// Tests each of these floats separately, because a single NaN or infinity is enough to refuse the
// whole set. A float added to FxSettings needs its own term here to be covered.
bool isFinite(const FxSettings& fx)
{
    return isFinite(fx.blur) && isFinite(fx.contrast) && isFinite(fx.brightness) &&
           isFinite(fx.transform.translate.x) && isFinite(fx.transform.translate.y) &&
           isFinite(fx.transform.scale.x) && isFinite(fx.transform.scale.y) && isFinite(fx.transform.rotate);
}

// The timeline scale a show file can hold; the loader clamps to it as well.
constexpr float MinTimelineScale = 0.0f;
constexpr float MaxTimelineScale = 1.0f;
// The ends a slider can reach; a recorded slider event loads clamped to them,
// so a value beyond them would not come back from the show file.
constexpr float MinSliderValue = 0.0f;
constexpr float MaxSliderValue = 1.0f;

// An id list must name something; an empty one is refused.
bool readIds(const CommandMessage* message,
             bool (CommandMessage::*reader)(CommandMessage::sIdList&) const,
             std::vector<std::uint32_t>& ids)
{
    // A view into the message's payload, not a copy; it may be unaligned and is valid only while
    // the message lives.
    CommandMessage::sIdList list;
    if (!(message->*reader)(list) || list.count == 0)
        return false;
    // Copies the ids out into aligned storage that the caller owns. Reached only on success, so a
    // refused message leaves the caller's vector as it was.
    ids = list.toVector();
    return true;
}

} // namespace

// The target is borrowed: it is not deleted here and has to outlive its use by process().
CommandProcessor::~CommandProcessor() = default;

// Null detaches the target. Messages processed after that are still deleted, but the result is
// false.
void CommandProcessor::setTarget(EffectManagerWithCommandInterface* target)
{
    m_target = target;
}

// Ownership passes in with the call, whatever the result, so the message must come from new and
// the sender must not touch it afterwards. Null is accepted and gives false.
bool CommandProcessor::process(CommandMessage* message)
{
    if (!message)
        return false;
    // Without a target nothing can be carried out; the message is still
    // consumed, as the sender expects.
    const bool result = m_target && dispatch(message);
    // Has to follow dispatch(), because the id lists that handlers work on point into this
    // message's buffer.
    delete message;
    return result;
}

// Relies on process() having tested the target. The type is checked twice: here to choose the
// handler, then by the reader the handler calls. A new command type needs a case here, or it falls
// to the default and is refused.
bool CommandProcessor::dispatch(CommandMessage* message)
{
    switch (message->type()) {
    case CommandMessage::SetEffect: return handleSetEffect(message);
    case CommandMessage::SetLayerEffect: return handleSetLayerEffect(message);
    case CommandMessage::DeleteClips: return handleDeleteClips(message);
    case CommandMessage::EditClips: return handleEditClips(message);
    case CommandMessage::AddClipSegments: return handleAddClipSegments(message);
    case CommandMessage::AddEffectSegments: return handleAddEffectSegments(message);
    case CommandMessage::DeleteSegments: return handleDeleteSegments(message);
    case CommandMessage::MoveSegments: return handleMoveSegments(message);
    case CommandMessage::SetSegmentTiming: return handleSetSegmentTiming(message);
    case CommandMessage::EditTracks: return handleEditTracks(message);
    case CommandMessage::ReorderTracks: return handleReorderTracks(message);
    case CommandMessage::DeleteTracks: return handleDeleteTracks(message);
    case CommandMessage::ArmRecording: return handleArmRecording(message);
    case CommandMessage::StartRecording: return handleStartRecording(message);
    case CommandMessage::StopRecording: return handleStopRecording(message);
    case CommandMessage::SetSlider: return handleSetSlider(message);
    case CommandMessage::SetLayerSlider: return handleSetLayerSlider(message);
    case CommandMessage::SetStartColor: return handleSetStartColor(message);
    case CommandMessage::SetLayerStartColor: return handleSetLayerStartColor(message);
    case CommandMessage::SetEndColor: return handleSetEndColor(message);
    case CommandMessage::SetLayerEndColor: return handleSetLayerEndColor(message);
    case CommandMessage::Touch: return handleTouch(message);
    case CommandMessage::LayerTouch: return handleLayerTouch(message);
    case CommandMessage::Play: return handlePlay(message);
    case CommandMessage::Pause: return handlePause(message);
    case CommandMessage::Seek: return handleSeek(message);
    case CommandMessage::SetRepeat: return handleSetRepeat(message);
    case CommandMessage::SetFx: return handleSetFx(message);
    case CommandMessage::SetTimelineScale: return handleSetTimelineScale(message);
    case CommandMessage::SetRigInput: return handleSetRigInput(message);
    case CommandMessage::SetOscPort: return handleSetOscPort(message);
    case CommandMessage::SetOffscreenSize: return handleSetOffscreenSize(message);
    default:
        // The selections (3, 8, 12) only ever travel as drag payloads; 0 is a
        // message without a buffer.
        return false;
    }
}

// Here an empty list is a valid command and means no effect, unlike in the handlers that go
// through readIds(). Of a longer list only the first id counts: 7, 9 sets effect 7.
bool CommandProcessor::handleSetEffect(CommandMessage* message)
{
    CommandMessage::sIdList list;
    if (!message->readSetEffect(list))
        return false;
    // The count is tested before id(0) is taken, since an empty list has a null id pointer.
    if (list.count == 0)
        m_target->clearEffect();
    else
        m_target->setEffect(list.id(0));
    return true;
}

// True means that the message was readable and was handed on; the target's setter reports nothing
// back here. The same holds for the other handlers that end in a plain return true.
bool CommandProcessor::handleSetLayerEffect(CommandMessage* message)
{
    std::uint8_t layer = 0;
    std::uint32_t index = 0;
    if (!message->readSetLayerEffect(layer, index))
        return false;
    m_target->setLayerEffect(layer, index);
    return true;
}

bool CommandProcessor::handleDeleteClips(CommandMessage* message)
{
    std::vector<std::uint32_t> ids;
    if (!readIds(message, &CommandMessage::readDeleteClips, ids))
        return false;
    return m_target->deleteClips(ids);
}

// The reader allocates the entries array, so each path after a successful read has to call
// clear(). A failed read leaves the list untouched, with nothing to free.
bool CommandProcessor::handleEditClips(CommandMessage* message)
{
    CommandMessage::sClipEditList list;
    if (!message->readEditClips(list))
        return false;
    if (list.count == 0) {
        list.clear();
        return false;
    }
    std::vector<ClipEditInfo> edits;
    edits.reserve(list.count);
    for (std::uint32_t i = 0; i < list.count; ++i) {
        ClipEditInfo edit;
        // The message holds the id unsigned while the edit takes it signed, so 0xFFFFFFFF arrives
        // as -1.
        edit.setClipId(std::int32_t(list.entries[i].clipId));
        edit.setColour(list.entries[i].colour);
        edit.setTrimStart(list.entries[i].trimStart);
        edit.setTrimEnd(list.entries[i].trimEnd);
        edits.push_back(edit);
    }
    // The edits hold their own copies by now, so the array can be freed before the target is
    // called and its result returned directly.
    list.clear();
    return m_target->editClips(edits);
}

// An empty list is not refused at this point, unlike in the id and edit lists; the target receives
// an empty vector and decides.
bool CommandProcessor::handleAddClipSegments(CommandMessage* message)
{
    CommandMessage::sSegmentList list;
    if (!message->readAddClipSegments(list))
        return false;
    // The track travels as u32, so a new track is sent as 0xFFFFFFFF, which this cast turns into
    // -1. It is taken out before clear() is called on the list.
    const std::int32_t track = std::int32_t(list.track); // -1 asks for a new track
    const std::vector<Segment> segments = toSegments(list);
    // Only after toSegments() has read the entries, as this frees them.
    list.clear();
    return m_target->addClipSegments(track, segments);
}

// Same steps as for clip segments, but the ids are plug-in indexes and go to a different target
// method.
bool CommandProcessor::handleAddEffectSegments(CommandMessage* message)
{
    CommandMessage::sSegmentList list;
    if (!message->readAddEffectSegments(list))
        return false;
    const std::int32_t track = std::int32_t(list.track); // -1 asks for a new track
    const std::vector<Segment> segments = toSegments(list);
    list.clear();
    return m_target->addEffectSegments(track, segments);
}

bool CommandProcessor::handleDeleteSegments(CommandMessage* message)
{
    std::vector<std::uint32_t> ids;
    if (!readIds(message, &CommandMessage::readDeleteSegments, ids))
        return false;
    return m_target->deleteSegments(ids);
}

// Here the ids name existing segments, and the track is where they go. Start and duration travel
// with each one, so a move can carry new timing too.
bool CommandProcessor::handleMoveSegments(CommandMessage* message)
{
    CommandMessage::sSegmentList list;
    if (!message->readMoveSegments(list))
        return false;
    const std::int32_t track = std::int32_t(list.track); // -1 asks for a new track
    const std::vector<Segment> segments = toSegments(list);
    list.clear();
    return m_target->moveSegments(track, segments);
}

// Retimes a single segment by id, without building a carrier segment. Whether the timing is
// acceptable is for the target to answer.
bool CommandProcessor::handleSetSegmentTiming(CommandMessage* message)
{
    std::uint32_t id = 0, start = 0, duration = 0;
    if (!message->readSetSegmentTiming(id, start, duration))
        return false;
    return m_target->setSegmentTiming(id, start, duration);
}

// Follows the same ownership rule as the clip edits: clear() on the empty path and again once the
// entries are copied.
bool CommandProcessor::handleEditTracks(CommandMessage* message)
{
    CommandMessage::sTrackEditList list;
    if (!message->readEditTracks(list))
        return false;
    if (list.count == 0) {
        list.clear();
        return false;
    }
    std::vector<TrackEditInfo> edits;
    edits.reserve(list.count);
    for (std::uint32_t i = 0; i < list.count; ++i) {
        TrackEditInfo edit;
        edit.setTrackId(std::int32_t(list.entries[i].trackId));
        edit.setRepeat(list.entries[i].repeat);
        edits.push_back(edit);
    }
    list.clear();
    return m_target->editTracks(edits);
}

bool CommandProcessor::handleReorderTracks(CommandMessage* message)
{
    std::vector<std::uint32_t> ids;
    if (!readIds(message, &CommandMessage::readReorderTracks, ids))
        return false;
    return m_target->reorderTracks(ids);
}

bool CommandProcessor::handleDeleteTracks(CommandMessage* message)
{
    std::vector<std::uint32_t> ids;
    if (!readIds(message, &CommandMessage::readDeleteTracks, ids))
        return false;
    return m_target->deleteTracks(ids);
}

// The clip id is signed in this message, so a negative value reaches the target unchanged.
bool CommandProcessor::handleArmRecording(CommandMessage* message)
{
    std::int32_t clipId = 0;
    std::uint32_t colour = 0;
    if (!message->readArmRecording(clipId, colour))
        return false;
    m_target->armRecording(clipId, colour);
    return true;
}

// The type alone is the command. No reader is called, so a payload, if there were one, would be
// ignored.
bool CommandProcessor::handleStartRecording(CommandMessage*)
{
    m_target->startRecording();
    return true;
}

bool CommandProcessor::handleStopRecording(CommandMessage* message)
{
    bool keep = false, limit = false;
    if (!message->readStopRecording(keep, limit))
        return false;
    m_target->stopRecording(keep, limit);
    return true;
}

bool CommandProcessor::handleSetSlider(CommandMessage* message)
{
    CommandMessage::sSlider slider;
    // The order matters: the reader fills the slider first, and finiteness is settled before the
    // clamp below, as a NaN compares false with both bounds and could slip through it.
    if (!message->readSetSlider(slider) || !isSliderIndex(slider.slider) || !isFinite(slider.value))
        return false;
    // The bounds come first and the value last, unlike std::clamp. A finite value out of range is
    // corrected, not refused: 1.3 becomes 1 and -0.2 becomes 0.
    m_target->setSlider(EnumSliders(slider.slider), GlimUtils::clamp(MinSliderValue, MaxSliderValue, slider.value));
    return true;
}

// Applies the same index and value rules as the plain slider. The layer number is passed on as
// read, without a range test here.
bool CommandProcessor::handleSetLayerSlider(CommandMessage* message)
{
    CommandMessage::sLayerSlider slider;
    if (!message->readSetLayerSlider(slider) || !isSliderIndex(slider.slider.slider) ||
        !isFinite(slider.slider.value))
        return false;
    m_target->setLayerSlider(slider.layer, EnumSliders(slider.slider.slider),
                             GlimUtils::clamp(MinSliderValue, MaxSliderValue, slider.slider.value));
    return true;
}

bool CommandProcessor::handleSetStartColor(CommandMessage* message)
{
    GlimUtils::sARGB color;
    if (!message->readSetStartColor(color))
        return false;
    m_target->setStartColor(color);
    return true;
}

bool CommandProcessor::handleSetLayerStartColor(CommandMessage* message)
{
    CommandMessage::sLayerColor color;
    if (!message->readSetLayerStartColor(color))
        return false;
    m_target->setLayerStartColor(color.layer, color.color);
    return true;
}

bool CommandProcessor::handleSetEndColor(CommandMessage* message)
{
    GlimUtils::sARGB color;
    if (!message->readSetEndColor(color))
        return false;
    m_target->setEndColor(color);
    return true;
}

bool CommandProcessor::handleSetLayerEndColor(CommandMessage* message)
{
    CommandMessage::sLayerColor color;
    if (!message->readSetLayerEndColor(color))
        return false;
    m_target->setLayerEndColor(color.layer, color.color);
    return true;
}

// Touch coordinates are tested but not clamped, unlike slider values, so a finite position outside
// the usual area still reaches the target.
bool CommandProcessor::handleTouch(CommandMessage* message)
{
    GlimUtils::sTouch touch;
    if (!message->readTouch(touch) || !isFinite(touch))
        return false;
    m_target->touch(touch);
    return true;
}

bool CommandProcessor::handleLayerTouch(CommandMessage* message)
{
    CommandMessage::sLayerTouch touch;
    if (!message->readLayerTouch(touch) || !isFinite(touch.touch))
        return false;
    m_target->layerTouch(touch.layer, touch.touch);
    return true;
}

// Play and pause both go through setPlayState() with a fixed state, so repeating either one just
// asks for the same state again.
bool CommandProcessor::handlePlay(CommandMessage*)
{
    m_target->setPlayState(EffectManager::Playing);
    return true;
}

bool CommandProcessor::handlePause(CommandMessage*)
{
    m_target->setPlayState(EffectManager::Paused);
    return true;
}

// The position is in milliseconds and is not compared with any length here.
bool CommandProcessor::handleSeek(CommandMessage* message)
{
    std::uint32_t ms = 0;
    if (!message->readSeek(ms))
        return false;
    m_target->seek(ms);
    return true;
}

bool CommandProcessor::handleSetRepeat(CommandMessage* message)
{
    bool repeat = false;
    if (!message->readSetRepeat(repeat))
        return false;
    m_target->setRepeat(repeat);
    return true;
}

// All or nothing: the settings are decoded into a local value and reach the target in one call, so
// a refused message changes none of them.
bool CommandProcessor::handleSetFx(CommandMessage* message)
{
    FxSettings fx;
    if (!message->readSetFx(fx) || !isFinite(fx))
        return false;
    m_target->setFx(fx);
    return true;
}

bool CommandProcessor::handleSetTimelineScale(CommandMessage* message)
{
    float scale = 0.0f;
    if (!message->readSetTimelineScale(scale) || !isFinite(scale))
        return false;
    // A finite scale outside the range is pulled to the nearest end, so 2.5 is applied as 1. NaN
    // and infinity were already refused above.
    m_target->setTimelineScale(GlimUtils::clamp(MinTimelineScale, MaxTimelineScale, scale));
    return true;
}

// The three values go over in a single call, so the target never sees a new universe paired with
// the old port.
bool CommandProcessor::handleSetRigInput(CommandMessage* message)
{
    std::uint16_t universe = 0, port = 0;
    std::uint8_t layers = 0;
    if (!message->readSetRigInput(universe, port, layers))
        return false;
    m_target->setRigInput(universe, port, layers);
    return true;
}

bool CommandProcessor::handleSetOscPort(CommandMessage* message)
{
    std::uint16_t port = 0;
    if (!message->readSetOscPort(port))
        return false;
    m_target->setOscPort(port);
    return true;
}

// Width and height are signed and are handed on as read, with no range test at this level.
bool CommandProcessor::handleSetOffscreenSize(CommandMessage* message)
{
    std::int32_t width = 0, height = 0;
    if (!message->readSetOffscreenSize(width, height))
        return false;
    m_target->setOffscreenSize(width, height);
    return true;
}
