/*
 * Turns a fixed table of row specs into icon-and-bar rows and maps each bar's position, 0 to 1, to
 * an effect value and back. refresh() carries the engine's values to the bars through
 * inverseLerp(); a user change travels the other way through onFXChanged(), which reads the bars
 * and sends a command. The bars are the page's own store of the values, so they must be loaded
 * before the first send, and the constructor ends with a refresh for that. The table, the icon
 * list and the arrays of buttons and bars share the EnumRow index.
 */
#include "SettingsFXPopupContent.h"

#include "CommandMessage.h"
#include "Engine.h"
#include "FxSettings.h"
#include "GlimButton.h"
#include "GlimUtils.h"
#include "ProgressBar.h"
#include "SettingsCommand.h"

#include <algorithm>

namespace {

// min and max are effect values at the two ends of the bar, while defaultPosition is a place on
// the bar, not an effect value. On the 0.9 to 1.1 scale rows a position of 0.5 therefore means a
// factor of 1.0.
struct sRowSpec
{
    float min;
    float max;
    float defaultPosition;
    float snap; // fraction of the bar's width, 0 for none
    // Both tips are only marked for translation in the table and looked up later by tr(), so the
    // context string there has to stay equal to the class name.
    const char* buttonTip;
    const char* barTip;
    const char* address;
    const char* pairAddress; // null when the value has no two-value address
};

// The seven centred values snap to start, middle and end, so their default
// is easy to hit by touch.
constexpr float kCentre = 0.5f;

// Entries must stand in EnumRow order, since the table is indexed by row. A swapped pair would
// still compile but drive the wrong effect.
const sRowSpec kRows[SettingsFXPopupContent::RowCount] = {
    {0.0f, 1.0f, 0.0f, 0.0f, QT_TRANSLATE_NOOP("SettingsFXPopupContent", "Restore default Blur Factor"),
     QT_TRANSLATE_NOOP("SettingsFXPopupContent", "Blur Factor (0% to 100%)\n\nOSC:%1(float)"), "/fx/blur", nullptr},
    {-1.0f, 1.0f, kCentre, kCentre, QT_TRANSLATE_NOOP("SettingsFXPopupContent", "Restore default Contrast Factor"),
     QT_TRANSLATE_NOOP("SettingsFXPopupContent", "Contrast Factor (-100% to 100%)\n\nOSC:%1(float)"),
     "/fx/contrast", nullptr},
    {-1.0f, 1.0f, kCentre, kCentre,
     QT_TRANSLATE_NOOP("SettingsFXPopupContent", "Restore default Brightness Factor"),
     QT_TRANSLATE_NOOP("SettingsFXPopupContent", "Brightness Factor (0% to 100%)\n\nOSC:%1(float)"),
     "/fx/brightness", nullptr},
    {0.9f, 1.1f, kCentre, kCentre,
     QT_TRANSLATE_NOOP("SettingsFXPopupContent", "Restore default Horizontal Scaling Factor"),
     QT_TRANSLATE_NOOP("SettingsFXPopupContent",
                       "Horizontal Scaling Factor (-100% to 100%)\n\nOSC:%1(float)\nOSC:%2(float,float)"),
     "/fx/scale/x", "/fx/scale"},
    {0.9f, 1.1f, kCentre, kCentre,
     QT_TRANSLATE_NOOP("SettingsFXPopupContent", "Restore default Vertical Scaling Factor"),
     QT_TRANSLATE_NOOP("SettingsFXPopupContent",
                       "Vertical Scaling Factor (-100% to 100%)\n\nOSC:%1(float)\nOSC:%2(float,float)"),
     "/fx/scale/y", "/fx/scale"},
    {-0.01f, 0.01f, kCentre, kCentre,
     QT_TRANSLATE_NOOP("SettingsFXPopupContent", "Restore default Horizontal Translation Factor"),
     QT_TRANSLATE_NOOP("SettingsFXPopupContent",
                       "Horizontal Translation Factor (-100% to 100%)\n\nOSC:%1(float)\nOSC:%2(float,float)"),
     "/fx/translate/x", "/fx/translate"},
    {-0.01f, 0.01f, kCentre, kCentre,
     QT_TRANSLATE_NOOP("SettingsFXPopupContent", "Restore default Vertical Translation Factor"),
     QT_TRANSLATE_NOOP("SettingsFXPopupContent",
                       "Vertical Translation Factor (-100% to 100%)\n\nOSC:%1(float)\nOSC:%2(float,float)"),
     "/fx/translate/y", "/fx/translate"},
    {-2.0f, 2.0f, kCentre, kCentre, QT_TRANSLATE_NOOP("SettingsFXPopupContent", "Restore default Rotation Factor"),
     QT_TRANSLATE_NOOP("SettingsFXPopupContent", "Rotation Factor (-100% to 100%)\n\nOSC:%1(float)"), "/fx/rotate",
     nullptr},
};

// Gives the place of value between min and max: 1.05 on the range 0.9 to 1.1 is 0.15 / 0.2 = 0.75.
// Values outside the range give results below 0 or above 1, and min must differ from max or this
// divides by zero.
float inverseLerp(float min, float max, float value)
{
    return (value - min) / (max - min);
}

} // namespace

SettingsFXPopupContent::SettingsFXPopupContent(const sImagePathTen& images, QWidget* parent) : GlimWidget(parent)
{
    const QString icons[RowCount] = {images.path1, images.path2, images.path3, images.path4,
                                     images.path5, images.path6, images.path7, images.path8};
    for (int row = 0; row < RowCount; ++row) {
        const sRowSpec& spec = kRows[row];
        GlimButton* button = new GlimButton(this);
        button->setToolTip(tr(spec.buttonTip));
        button->setImage(GlimButton::StateNormal, icons[row], true);
        ProgressBar* bar = new ProgressBar(images.path9, images.path10, false, this);
        // arg() fills the lowest-numbered marker left, so this call takes %1 and the one below
        // takes %2. A percent sign with no digit after it, as in "100% to", is not a marker and
        // stays.
        QString tip = tr(spec.barTip).arg(QLatin1String(spec.address));
        // Only the scale and translate rows have a pair address, and only their texts contain %2.
        if (spec.pairAddress)
            tip = tip.arg(QLatin1String(spec.pairAddress));
        bar->setToolTip(tip);
        if (spec.snap > 0.0f)
            bar->setSnapStep(spec.snap);
        m_buttons[row] = button;
        m_bars[row] = bar;
        // One slot serves all bars, because it reads every bar and need not know which one moved.
        connect(bar, &ProgressBar::percentChanged, this, &SettingsFXPopupContent::onFXChanged);
    }
    connect(m_buttons[RowBlur], &GlimButton::clicked, this, &SettingsFXPopupContent::onBlurButtonClicked);
    connect(m_buttons[RowContrast], &GlimButton::clicked, this, &SettingsFXPopupContent::onContrastButtonClicked);
    connect(m_buttons[RowBrightness], &GlimButton::clicked, this, &SettingsFXPopupContent::onBrightnessButtonClicked);
    connect(m_buttons[RowScaleX], &GlimButton::clicked, this, &SettingsFXPopupContent::onScaleXButtonClicked);
    connect(m_buttons[RowScaleY], &GlimButton::clicked, this, &SettingsFXPopupContent::onScaleYButtonClicked);
    connect(m_buttons[RowTranslateX], &GlimButton::clicked, this, &SettingsFXPopupContent::onTranslateXButtonClicked);
    connect(m_buttons[RowTranslateY], &GlimButton::clicked, this, &SettingsFXPopupContent::onTranslateYButtonClicked);
    connect(m_buttons[RowRotate], &GlimButton::clicked, this, &SettingsFXPopupContent::onRotateButtonClicked);
    // Needs m_bars filled, as refresh() uses the pointers unchecked. A virtual call from a
    // constructor runs this class's version, not an override in a subclass.
    refresh();
}

void SettingsFXPopupContent::refresh()
{
    Engine* engine = Engine::instance();
    if (!engine)
        return;
    const FxSettings& fx = engine->effectManager()->fx();
    float values[RowCount] = {};
    values[RowBlur] = fx.blur;
    values[RowContrast] = fx.contrast;
    values[RowBrightness] = fx.brightness;
    values[RowScaleX] = fx.transform.scale.x;
    values[RowScaleY] = fx.transform.scale.y;
    values[RowTranslateX] = fx.transform.translate.x;
    values[RowTranslateY] = fx.transform.translate.y;
    values[RowRotate] = fx.transform.rotate;
    // setPercent clamps and does not signal, so a refresh never sends.
    for (int row = 0; row < RowCount; ++row)
        m_bars[row]->setPercent(inverseLerp(kRows[row].min, kRows[row].max, values[row]));
}

void SettingsFXPopupContent::onFXChanged()
{
    float values[RowCount] = {};
    for (int row = 0; row < RowCount; ++row)
        values[row] = m_bars[row] ? GlimUtils::lerp(kRows[row].min, kRows[row].max, m_bars[row]->percent()) : 0.0f;
    FxSettings fx;
    fx.blur = values[RowBlur];
    fx.contrast = values[RowContrast];
    fx.brightness = values[RowBrightness];
    fx.transform.translate = GlimUtils::sPoint(values[RowTranslateX], values[RowTranslateY]);
    fx.transform.scale = GlimUtils::sPoint(values[RowScaleX], values[RowScaleY]);
    fx.transform.rotate = values[RowRotate];
    SettingsCommand::send(CommandMessage::createSetFx(fx));
}

// Shared by the eight restore buttons; row must be a valid index, as it is not checked. A bar
// already at its default sends nothing.
void SettingsFXPopupContent::restore(int row)
{
    ProgressBar* bar = m_bars[row];
    if (!bar || bar->percent() == kRows[row].defaultPosition)
        return;
    bar->setPercent(kRows[row].defaultPosition);
    // setPercent() does not signal, so the command has to be triggered by hand.
    onFXChanged();
}

void SettingsFXPopupContent::onBlurButtonClicked() { restore(RowBlur); }
void SettingsFXPopupContent::onContrastButtonClicked() { restore(RowContrast); }
void SettingsFXPopupContent::onBrightnessButtonClicked() { restore(RowBrightness); }
void SettingsFXPopupContent::onTranslateXButtonClicked() { restore(RowTranslateX); }
void SettingsFXPopupContent::onTranslateYButtonClicked() { restore(RowTranslateY); }
void SettingsFXPopupContent::onScaleXButtonClicked() { restore(RowScaleX); }
void SettingsFXPopupContent::onScaleYButtonClicked() { restore(RowScaleY); }
void SettingsFXPopupContent::onRotateButtonClicked() { restore(RowRotate); }

QSize SettingsFXPopupContent::rowSize(int row) const
{
    return QSize(m_buttons[row]->width() + Gap + m_bars[row]->width(),
                 std::max(m_buttons[row]->height(), m_bars[row]->height()));
}

// Takes the first row's width for the whole page. With eight rows 30 high the height is 240 + 7 *
// 8 + 4 = 300.
QSize SettingsFXPopupContent::sizeHint() const
{
    int height = 0;
    for (int row = 0; row < RowCount; ++row)
        height += rowSize(row).height();
    return QSize(4, 4) + QSize(rowSize(0).width(), height + (RowCount - 1) * Gap);
}

// Centres the pair in the page's width and moves y on to the next row. On a page 200 wide, a
// button of 24 and a bar of 160 make a row of 192, so the button starts at 4 and the bar at 36.
// With a widget missing y stays, and the next row takes the free place.
void SettingsFXPopupContent::layoutRow(GlimButton* button, ProgressBar* bar, int& y)
{
    if (!button || !bar)
        return;
    const int rowWidth = button->width() + Gap + bar->width();
    const int rowHeight = std::max(button->height(), bar->height());
    const int x = (width() - rowWidth) / 2;
    button->move(x, y + (rowHeight - button->height()) / 2);
    bar->move(x + button->width() + Gap, y + (rowHeight - bar->height()) / 2);
    y += rowHeight + Gap;
}

void SettingsFXPopupContent::resizeEvent(QResizeEvent* event)
{
    GlimWidget::resizeEvent(event);
    // Takes off the 4 spare pixels that sizeHint() adds, which leaves the bare height of the rows;
    // at exactly the hinted height the first row starts at y = 2.
    int y = (height() - (sizeHint().height() - 4)) / 2;
    for (int row = 0; row < RowCount; ++row)
        layoutRow(m_buttons[row], m_bars[row], y);
}
