#pragma once

class CommandMessage;
class EffectManagerWithCommandInterface;

// The single entry through which commands change the engine.  Every sender
// hands its message to process() on the GUI thread; the matching operation of
// the target runs at once (no queue).  Each handler returns whether the
// command was carried out; refusals have no effect and are reported nowhere.
class CommandProcessor
{
public:
    CommandProcessor() = default;
    virtual ~CommandProcessor();

    CommandProcessor(const CommandProcessor&) = delete;
    CommandProcessor& operator=(const CommandProcessor&) = delete;

    // Set by the Engine before the first message can arrive.
    virtual void setTarget(EffectManagerWithCommandInterface* target);
    // Always takes the message over and deletes it, also when refusing it.
    virtual bool process(CommandMessage* message);

protected:
    virtual bool handleSetEffect(CommandMessage* message);
    virtual bool handleSetLayerEffect(CommandMessage* message);
    virtual bool handleDeleteClips(CommandMessage* message);
    virtual bool handleEditClips(CommandMessage* message);
    virtual bool handleAddClipSegments(CommandMessage* message);
    virtual bool handleAddEffectSegments(CommandMessage* message);
    virtual bool handleDeleteSegments(CommandMessage* message);
    virtual bool handleMoveSegments(CommandMessage* message);
    virtual bool handleSetSegmentTiming(CommandMessage* message);
    virtual bool handleEditTracks(CommandMessage* message);
    virtual bool handleReorderTracks(CommandMessage* message);
    virtual bool handleDeleteTracks(CommandMessage* message);
    virtual bool handleArmRecording(CommandMessage* message);
    virtual bool handleStartRecording(CommandMessage* message);
    virtual bool handleStopRecording(CommandMessage* message);
    virtual bool handleSetSlider(CommandMessage* message);
    virtual bool handleSetLayerSlider(CommandMessage* message);
    virtual bool handleSetStartColor(CommandMessage* message);
    virtual bool handleSetLayerStartColor(CommandMessage* message);
    virtual bool handleSetEndColor(CommandMessage* message);
    virtual bool handleSetLayerEndColor(CommandMessage* message);
    virtual bool handleTouch(CommandMessage* message);
    virtual bool handleLayerTouch(CommandMessage* message);
    virtual bool handlePlay(CommandMessage* message);
    virtual bool handlePause(CommandMessage* message);
    virtual bool handleSeek(CommandMessage* message);
    virtual bool handleSetRepeat(CommandMessage* message);
    virtual bool handleSetFx(CommandMessage* message);
    virtual bool handleSetTimelineScale(CommandMessage* message);
    virtual bool handleSetRigInput(CommandMessage* message);
    virtual bool handleSetOscPort(CommandMessage* message);
    virtual bool handleSetOffscreenSize(CommandMessage* message);

private:
    bool dispatch(CommandMessage* message);

    EffectManagerWithCommandInterface* m_target = nullptr;
};
