#pragma once

#include "DMXInterface.h"
#include "ShowData.h"

#include <QString>

#include <cstdint>
#include <mutex>

class Patch;
class sACNOutputThread;

// The engine's rig output: owns the installed patch, the output thread that
// sends it as sACN universes, the rig-input decoder and the output interface
// address; holds the video-output flag.  Every change of patch or rig-input
// settings replaces the thread (stop, change, start).
class sACNOutput : public ShowData
{
public:
    static constexpr const char* kSourceName = "lumaTile";

    sACNOutput();
    virtual ~sACNOutput();

    sACNOutput(const sACNOutput&) = delete;
    sACNOutput& operator=(const sACNOutput&) = delete;

    // The RigInput and RigOutput elements of a show file.
    bool load(ShowFile* file, const QDomElement& parent) override;
    bool save(ShowFile* file, QDomElement& parent) override;

    // Takes up "Output/Rig/IP"; a changed address counts from the next thread start.
    virtual void reloadInterfaceAddress();
    // Removes the patch.  A configured rig input keeps running on a new
    // thread.
    virtual void clearPatch();
    // Stops the output and removes the patch for good: unlike clearPatch, a
    // configured rig input is not started again (the engine is going away).
    virtual void shutdown();
    virtual bool flushRigInput();
    virtual bool isVideoOutputEnabled() const;
    virtual void setVideoOutputEnabled(bool enabled);
    // Takes the patch over (null removes it) and restarts the thread.
    virtual void setPatch(Patch* patch);
    virtual const Patch* patch() const;
    virtual bool isRigInputActive() const;
    virtual void rigInput(uint16_t& universe, uint16_t& port, uint8_t& layers) const;
    virtual void setRigInput(uint16_t universe, uint16_t port, uint8_t layers);
    virtual bool patchPriority(uint16_t& priority) const;
    // One read-back frame of `length` bytes of RGB, bottom row first.  A
    // frame whose size differs from the running patch's frame is dropped.
    // May be called from any thread.
    virtual void pushFrame(const uint8_t* rgb, int length);
    virtual void startThread();
    virtual void stopThread();

    const QString& interfaceAddress() const { return m_interfaceAddress; }
    DMXInterface& rigInputDecoder() { return m_rigInput; }
    // Whether an output thread exists (running or about to).
    bool isThreadRunning();
    // How many output threads have been started so far.
    unsigned threadStarts() const { return m_threadStarts; }

private:
    // Stops the thread and deletes the patch; true when there was one.
    bool dropPatch();

    bool m_videoOutputEnabled = false;
    Patch* m_patch = nullptr;
    sACNOutputThread* m_thread = nullptr;
    DMXInterface m_rigInput;
    QString m_interfaceAddress;
    // Guards m_thread against a frame pushed while the thread is replaced.
    std::mutex m_threadLock;
    unsigned m_threadStarts = 0;
};
