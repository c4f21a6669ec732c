// A stand-in effect that draws a known picture, so the stage's read-back can
// be checked byte for byte: the four quadrants of the off-screen picture in
// red (bottom left), green (bottom right), blue (top left) and white (top
// right). With slider 1 at 0.5 or above it draws nothing, which leaves the
// fed-back previous frame alone in the picture. A touch that is held draws a
// white square of a fifth of the picture's height around the finger.
#include <QObject>

#include <GL/gl.h>

#include "EffectInterface.h"
#include "GlimUtils.h"

namespace {

constexpr int kPatternSlider = 1;
constexpr float kBlankFrom = 0.5f;
constexpr float kSquareHalf = 0.1f;

struct Instance
{
    int width = 0;
    int height = 0;
    float extentX = 1.0f;
    float extentY = 1.0f;
    bool blank = false;
    bool touching = false;
    float touchX = 0.0f;
    float touchY = 0.0f;
};

Instance* of(PluginBaseData* data)
{
    return reinterpret_cast<Instance*>(data);
}

void quad(float left, float bottom, float right, float top)
{
    glVertex2f(left, bottom);
    glVertex2f(right, bottom);
    glVertex2f(right, top);
    glVertex2f(left, top);
}

} // namespace

class ShapesPlugin : public QObject, public EffectInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID LUMA_EFFECT_INTERFACE_IID)
    Q_INTERFACES(EffectInterface)

public:
    PluginBaseData* createData() override { return reinterpret_cast<PluginBaseData*>(new Instance()); }
    void destroyData(PluginBaseData* data) override { delete of(data); }
    void initialize(EffectInterfaceCallback*) override {}
    void shutdown() override {}
    void reset(PluginBaseData*) override {}

    void setViewport(PluginBaseData* data, int width, int height, float extentX, float extentY) override
    {
        if (Instance* instance = of(data)) {
            instance->width = width;
            instance->height = height;
            instance->extentX = extentX;
            instance->extentY = extentY;
        }
    }

    void setOverlayViewport(PluginBaseData*, int, int, float, float) override {}
    void update(PluginBaseData*, int) override {}

    void draw(PluginBaseData* data) override
    {
        Instance* instance = of(data);
        if (!instance)
            return;
        glViewport(0, 0, instance->width, instance->height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-instance->extentX, instance->extentX, -instance->extentY, instance->extentY, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_TEXTURE_2D);
        const float ex = instance->extentX;
        const float ey = instance->extentY;
        glBegin(GL_QUADS);
        if (!instance->blank) {
            glColor4ub(255, 0, 0, 255);
            quad(-ex, -ey, 0.0f, 0.0f);
            glColor4ub(0, 255, 0, 255);
            quad(0.0f, -ey, ex, 0.0f);
            glColor4ub(0, 0, 255, 255);
            quad(-ex, 0.0f, 0.0f, ey);
            glColor4ub(255, 255, 255, 255);
            quad(0.0f, 0.0f, ex, ey);
        }
        if (instance->touching) {
            // Stage coordinates span -1..1 across the picture.
            const float x = instance->touchX * ex;
            const float y = instance->touchY * ey;
            const float half = kSquareHalf * 2.0f * ey;
            glColor4ub(255, 255, 255, 255);
            quad(x - half, y - half, x + half, y + half);
        }
        glEnd();
    }

    void drawOverlay(PluginBaseData*) override {}

    void touch(PluginBaseData* data, const GlimUtils::sTouch* point) override
    {
        Instance* instance = of(data);
        if (!instance || !point || point->id != 0)
            return;
        instance->touching = point->state != GlimUtils::sTouch::Released;
        instance->touchX = point->x;
        instance->touchY = point->y;
    }

    void setSlider(PluginBaseData* data, int index, float value) override
    {
        if (Instance* instance = of(data)) {
            if (index == kPatternSlider)
                instance->blank = value >= kBlankFrom;
        }
    }

    void setStartColor(PluginBaseData*, std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t) override {}
    void setEndColor(PluginBaseData*, std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t) override {}
};

#include "ShapesPlugin.moc"
