#pragma once

#include <cstdint>

class DMXCommandTarget;

// The 18 channels of one effect layer in the rig input: four sliders, start
// and end colour, the effect and one touch point.  Threading as DMXGlobal.
class DMXLayer
{
public:
    static constexpr int kChannelCount = 18;

    enum EnumGroup : uint8_t
    {
        GroupSlider0 = 1,
        GroupSlider1 = 2,
        GroupSlider2 = 4,
        GroupSlider3 = 8,
        GroupStartColor = 16,
        GroupEndColor = 32,
        GroupEffect = 64,
        GroupTouch = 128
    };

    // Touch-mode channel values.
    static constexpr uint8_t kTouchRelease = 0;
    static constexpr uint8_t kTouchDown = 1;
    static constexpr uint8_t kTouchTap = 2;

    explicit DMXLayer(uint8_t layerIndex);
    virtual ~DMXLayer() = default;

    uint8_t layerIndex() const { return m_layerIndex; }

    // Values 0 and every group pending, without a latch.
    virtual void clear();
    virtual void reset();
    virtual unsigned receive(const uint8_t* data, unsigned length);
    virtual void latch();
    virtual bool apply(DMXCommandTarget& target);
    virtual void markChanged(int channel);

protected:
    virtual void applySlider(DMXCommandTarget& target, int slider);
    virtual void applyColor(DMXCommandTarget& target, bool start);
    virtual void applyEffect(DMXCommandTarget& target);
    virtual void sendTouch(DMXCommandTarget& target, uint8_t state);
    virtual void applyTouch(DMXCommandTarget& target);

private:
    uint8_t m_layerIndex;
    // Only the first layer is the one the stage panels show.
    bool m_notify;
    uint8_t m_values[kChannelCount];
    uint8_t m_pending = 0;
    uint8_t m_latchedMask = 0;
    uint8_t m_latched[kChannelCount];
    bool m_touchDown = false;
};
