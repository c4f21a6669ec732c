#pragma once

#include "ShowData.h"

#include <QString>

#include <cstddef>
#include <cstdint>

class Patch;

// The rig output as the engine sees it today: the installed patch, the
// rig-input settings and the output interface address.  The output thread,
// the sACN universes and the DMX control input are added with the rig output
// itself; nothing here opens a socket yet.
class sACNOutput : public ShowData
{
public:
    sACNOutput();
    virtual ~sACNOutput();

    sACNOutput(const sACNOutput&) = delete;
    sACNOutput& operator=(const sACNOutput&) = delete;

    // Takes up "Output/Rig/IP"; a changed address counts from the next thread start.
    virtual void reloadInterfaceAddress();
    virtual void clearPatch();
    virtual bool flushRigInput();
    virtual bool isVideoOutputEnabled() const;
    virtual void setVideoOutputEnabled(bool enabled);
    virtual const Patch* patch() const;
    virtual bool isRigInputActive() const;
    virtual void rigInput(uint16_t& universe, uint16_t& port, uint8_t& layers) const;
    virtual void setRigInput(uint16_t universe, uint16_t port, uint8_t layers);
    virtual bool patchPriority(uint16_t& priority) const;
    // One read-back frame from the stage (RGB, bottom row first); copied
    // before returning. Nothing consumes it until the output thread exists.
    virtual void pushFrame(const unsigned char* rgb, std::size_t size);

    // The RigInput and RigOutput elements of a show file.
    bool load(ShowFile* file, const QDomElement& parent) override;
    bool save(ShowFile* file, QDomElement& parent) override;

    const QString& interfaceAddress() const { return m_interfaceAddress; }

private:
    static constexpr uint8_t kMaxInputLayers = 4;

    bool m_videoOutputEnabled = false;
    Patch* m_patch = nullptr;
    uint16_t m_inputUniverse = 0;
    uint16_t m_inputPort = 0;
    uint8_t m_inputLayers = 1;
    QString m_interfaceAddress;
};
