/*
 * Lets the user edit the OSC port and the streaming-ACN input as numbers and sends them to the
 * engine on request. Values come in through refresh() and leave through the two apply slots;
 * typing alone sends nothing. The constructor does not load the fields, so the owner has to call
 * refresh() before the page is shown. The two tables at the top only feed the help text on the OSC
 * icon. The row heights are worked out in one place and used by both sizeHint() and resizeEvent(),
 * which keeps the hint and the layout in step.
 */
#include "SettingsInputPopupContent.h"

#include "CommandMessage.h"
#include "Engine.h"
#include "GlimButton.h"
#include "NumberEntry.h"
#include "PopupWindow.h"
#include "SettingsCommand.h"
#include "SettingsEntryStyle.h"

#include <QLabel>
#include <QPixmap>

#include <algorithm>

namespace {

// Extra room the layer-count group keeps from the address group.
constexpr int kLayerGroupSpacing = 30;
// Part of the streaming-ACN row's width that the gaps do not share.
constexpr int kRowReserve = 40;

// One line of the help text. The address is shown as it stands, while the description is
// translated when the text is built.
struct sOscRow
{
    const char* address;
    // Carries its own line break at the end, as oscHelpText() adds none between rows.
    const char* description;
};

// Listed in display order. The table is text only: adding a row here documents an address but does
// not make the input handle it.
const sOscRow kGlobalRows[] = {
    {"/playbackMode", QT_TRANSLATE_NOOP("SettingsInputPopupContent", "(int) [0=pause, 1=play looping, 2=play once]\n")},
    {"/playbackOffset", QT_TRANSLATE_NOOP("SettingsInputPopupContent", "(int) ms [0=rewind]\n")},
    {"/fx/blur", QT_TRANSLATE_NOOP("SettingsInputPopupContent", "(float) [0.0 - 1.0]\n")},
    {"/fx/contrast", QT_TRANSLATE_NOOP("SettingsInputPopupContent", "(float) [0.0 - 1.0]\n")},
    {"/fx/brightness", QT_TRANSLATE_NOOP("SettingsInputPopupContent", "(float) [0.0 - 1.0]\n")},
    {"/fx/scale", QT_TRANSLATE_NOOP("SettingsInputPopupContent", "(float,float) [0.0 - 1.0]\n")},
    {"/fx/scale/x", QT_TRANSLATE_NOOP("SettingsInputPopupContent", "(float) [0.0 - 1.0]\n")},
    {"/fx/scale/y", QT_TRANSLATE_NOOP("SettingsInputPopupContent", "(float) [0.0 - 1.0]\n")},
    {"/fx/translate", QT_TRANSLATE_NOOP("SettingsInputPopupContent", "(float,float) [0.0 - 1.0]\n")},
    {"/fx/translate/x", QT_TRANSLATE_NOOP("SettingsInputPopupContent", "(float) [0.0 - 1.0]\n")},
    {"/fx/translate/y", QT_TRANSLATE_NOOP("SettingsInputPopupContent", "(float) [0.0 - 1.0]\n")},
    {"/fx/rotate", QT_TRANSLATE_NOOP("SettingsInputPopupContent", "(float) [0.0 - 1.0]\n")},
};

// Layer 1 stands for all layers; the heading in oscHelpText() gives the range. The last entry has
// no line break, so the tooltip does not end in an empty line.
const sOscRow kLayerRows[] = {
    {"/layer/1/intensity", QT_TRANSLATE_NOOP("SettingsInputPopupContent", "(float) [0.0 - 1.0]\n")},
    {"/layer/1/rate", QT_TRANSLATE_NOOP("SettingsInputPopupContent", "(float) [0.0 - 1.0]\n")},
    {"/layer/1/size", QT_TRANSLATE_NOOP("SettingsInputPopupContent", "(float) [0.0 - 1.0]\n")},
    {"/layer/1/friction", QT_TRANSLATE_NOOP("SettingsInputPopupContent", "(float) [0.0 - 1.0]\n")},
    {"/layer/1/startColor", QT_TRANSLATE_NOOP("SettingsInputPopupContent", "(rgba)\n")},
    {"/layer/1/startColor/r", QT_TRANSLATE_NOOP("SettingsInputPopupContent", "(float) [0.0 - 1.0]\n")},
    {"/layer/1/startColor/g", QT_TRANSLATE_NOOP("SettingsInputPopupContent", "(float) [0.0 - 1.0]\n")},
    {"/layer/1/startColor/b", QT_TRANSLATE_NOOP("SettingsInputPopupContent", "(float) [0.0 - 1.0]\n")},
    {"/layer/1/startColor/a", QT_TRANSLATE_NOOP("SettingsInputPopupContent", "(float) [0.0 - 1.0]\n")},
    {"/layer/1/startColor/hue", QT_TRANSLATE_NOOP("SettingsInputPopupContent", "(float) [0.0 - 1.0]\n")},
    {"/layer/1/startColor/sat", QT_TRANSLATE_NOOP("SettingsInputPopupContent", "(float) [0.0 - 1.0]\n")},
    {"/layer/1/startColor/value", QT_TRANSLATE_NOOP("SettingsInputPopupContent", "(float) [0.0 - 1.0]\n")},
    {"/layer/1/endColor", QT_TRANSLATE_NOOP("SettingsInputPopupContent", "(rgba)\n")},
    {"/layer/1/endColor/r", QT_TRANSLATE_NOOP("SettingsInputPopupContent", "(float) [0.0 - 1.0]\n")},
    {"/layer/1/endColor/g", QT_TRANSLATE_NOOP("SettingsInputPopupContent", "(float) [0.0 - 1.0]\n")},
    {"/layer/1/endColor/b", QT_TRANSLATE_NOOP("SettingsInputPopupContent", "(float) [0.0 - 1.0]\n")},
    {"/layer/1/endColor/a", QT_TRANSLATE_NOOP("SettingsInputPopupContent", "(float) [0.0 - 1.0]\n")},
    {"/layer/1/endColor/hue", QT_TRANSLATE_NOOP("SettingsInputPopupContent", "(float) [0.0 - 1.0]\n")},
    {"/layer/1/endColor/sat", QT_TRANSLATE_NOOP("SettingsInputPopupContent", "(float) [0.0 - 1.0]\n")},
    {"/layer/1/endColor/value", QT_TRANSLATE_NOOP("SettingsInputPopupContent", "(float) [0.0 - 1.0]\n")},
    {"/layer/1/effect", QT_TRANSLATE_NOOP("SettingsInputPopupContent", "(int)\n")},
    {"/layer/1/touch/mode",
     QT_TRANSLATE_NOOP("SettingsInputPopupContent", "(int) [0=released, 1=pressed, 2=press & release]\n")},
    {"/layer/1/touch/point", QT_TRANSLATE_NOOP("SettingsInputPopupContent", "(float,float) [-1.0 - 1.0]\n")},
    {"/layer/1/touch/point/x", QT_TRANSLATE_NOOP("SettingsInputPopupContent", "(float) [-1.0 - 1.0]\n")},
    {"/layer/1/touch/point/y", QT_TRANSLATE_NOOP("SettingsInputPopupContent", "(float) [-1.0 - 1.0]")},
};

} // namespace

SettingsInputPopupContent::SettingsInputPopupContent(const sImagePathSix& images, QWidget* parent)
    : GlimWidget(parent),
      m_oscButton(new GlimButton(this)),
      m_oscPortEntry(new NumberEntry(PopupWindow::SideAbove | PopupWindow::SideBelow, this)),
      m_oscApplyButton(new GlimButton(this)),
      m_sacnButton(new GlimButton(this)),
      m_universeEntry(new NumberEntry(PopupWindow::SideAbove | PopupWindow::SideBelow, this)),
      m_addressDivider(new QLabel(this)),
      m_portEntry(new NumberEntry(PopupWindow::SideAbove | PopupWindow::SideBelow, this)),
      m_layersButton(new GlimButton(this)),
      m_layerCountEntry(new NumberEntry(PopupWindow::SideAbove | PopupWindow::SideBelow, this)),
      m_sacnApplyButton(new GlimButton(this))
{
    // Built once because the layers icon and the count field show the same text; MaxLayers makes
    // it read "(1-4)".
    const QString layerCountText = tr("Streaming ACN Input: Layer Count (1-%1)").arg(MaxLayers);

    m_oscButton->setImage(GlimButton::StateNormal, images.path1, true);
    m_oscButton->setToolTip(oscHelpText());

    m_oscPortEntry->setToolTip(tr("OSC Input: UDP Port"));
    SettingsEntryStyle::apply(m_oscPortEntry, *this);
    // The upper limit, 65535, is also the largest 16-bit value, so a number in this range survives
    // the cast in onOSCApplyButtonClicked().
    m_oscPortEntry->setRange({0, MaxOscPort});

    m_oscApplyButton->setToolTip(tr("Apply OSC Input Settings"));
    m_oscApplyButton->setImage(GlimButton::StateNormal, images.path5, true);
    m_oscApplyButton->setImage(GlimButton::StatePressed, images.path6, false);

    m_sacnButton->setImage(GlimButton::StateNormal, images.path2, true);
    m_sacnButton->setToolTip(tr("Streaming ACN Input Settings"));

    m_universeEntry->setToolTip(tr("Streaming ACN Input: Universe"));
    SettingsEntryStyle::apply(m_universeEntry, *this);
    m_universeEntry->setRange({0, MaxUniverse});

    const QPixmap divider(images.path3);
    m_addressDivider->setPixmap(divider);
    // A label without a layout does not grow to its pixmap by itself. Its size is read by
    // sizeHint(), sacnRowHeight() and resizeEvent(), so it has to be set here.
    m_addressDivider->resize(divider.size());

    m_portEntry->setToolTip(tr("Streaming ACN Input: Port"));
    SettingsEntryStyle::apply(m_portEntry, *this);
    m_portEntry->setRange({0, MaxStartPort});

    m_layersButton->setImage(GlimButton::StateNormal, images.path4, true);
    m_layersButton->setToolTip(layerCountText);

    m_layerCountEntry->setToolTip(layerCountText);
    SettingsEntryStyle::apply(m_layerCountEntry, *this);
    // The limit has to stay within 255, since the count is cast to 8 bits when it is sent.
    m_layerCountEntry->setRange({0, MaxLayers});

    m_sacnApplyButton->setToolTip(tr("Apply Streaming ACN Input Settings"));
    m_sacnApplyButton->setImage(GlimButton::StateNormal, images.path5, true);
    m_sacnApplyButton->setImage(GlimButton::StatePressed, images.path6, false);

    connect(m_oscApplyButton, &GlimButton::clicked, this, &SettingsInputPopupContent::onOSCApplyButtonClicked);
    connect(m_sacnApplyButton, &GlimButton::clicked, this, &SettingsInputPopupContent::onSACNApplyButtonClicked);
}

// Static, so the text can be had without a page. It joins the title, the global heading and rows,
// then the layer heading and rows.
QString SettingsInputPopupContent::oscHelpText()
{
    QString text = tr("OSC Input Settings");
    text += tr("\n\nGlobal Commands:\n~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\n");
    for (const sOscRow& row : kGlobalRows)
        text += QLatin1String(row.address) + tr(row.description);
    text += tr("\n\nLayer Commands (1-4):\n~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\n");
    for (const sOscRow& row : kLayerRows)
        text += QLatin1String(row.address) + tr(row.description);
    return text;
}

// Without an engine the fields keep what they show. Otherwise all four are overwritten, including
// the group whose apply button was not pressed.
void SettingsInputPopupContent::refresh()
{
    Engine* engine = Engine::instance();
    if (!engine)
        return;
    m_oscPortEntry->setValue(engine->oscManager()->port());
    // Filled in by rigInput() through its arguments. The variables have the widths that
    // createSetRigInput() is given on the way back.
    std::uint16_t universe = 0, port = 0;
    std::uint8_t layers = 0;
    engine->sacnOutput()->rigInput(universe, port, layers);
    m_universeEntry->setValue(universe);
    m_portEntry->setValue(port);
    m_layerCountEntry->setValue(layers);
}

void SettingsInputPopupContent::onOSCApplyButtonClicked()
{
    SettingsCommand::send(CommandMessage::createSetOscPort(static_cast<std::uint16_t>(m_oscPortEntry->value())));
}

// Universe, port and layer count travel together, so changing one field also sends the other two
// as they are shown.
void SettingsInputPopupContent::onSACNApplyButtonClicked()
{
    SettingsCommand::send(CommandMessage::createSetRigInput(static_cast<std::uint16_t>(m_universeEntry->value()),
                                                  static_cast<std::uint16_t>(m_portEntry->value()),
                                                  static_cast<std::uint8_t>(m_layerCountEntry->value())));
}

// Taken from the icon and the port field alone; the apply button is centred on this height but
// does not add to it.
int SettingsInputPopupContent::oscRowHeight() const
{
    return std::max(m_oscButton->height(), m_oscPortEntry->height());
}

// The icon, divider and port field set this height; the other widgets of the row are centred on
// it.
int SettingsInputPopupContent::sacnRowHeight() const
{
    return std::max({m_sacnButton->height(), m_addressDivider->height(), m_portEntry->height()});
}

// The lower row, being the longer one, sets the width. The fixed amounts add up to 100, so with
// the margin of 4 the hint is the sum of the seven widget widths plus 104.
QSize SettingsInputPopupContent::sizeHint() const
{
    const int width = m_sacnButton->width() + (m_universeEntry->width() + 10) + (m_addressDivider->width() + 10)
        + (m_portEntry->width() + 10) + (m_layersButton->width() + 50) + (m_layerCountEntry->width() + 10)
        + (m_sacnApplyButton->width() + 10);
    return QSize(4, 4) + QSize(width, oscRowHeight() + sacnRowHeight());
}

void SettingsInputPopupContent::resizeEvent(QResizeEvent* event)
{
    GlimWidget::resizeEvent(event);
    QWidget* const sacnRow[] = {m_sacnButton, m_universeEntry, m_addressDivider, m_portEntry,
                                m_layersButton, m_layerCountEntry, m_sacnApplyButton};
    const int n = int(sizeof(sacnRow) / sizeof(sacnRow[0]));
    int sum = 0;
    for (QWidget* w : sacnRow)
        sum += w->width();
    // Even gap for the lower row, with n + 1 shares for 7 widgets. At the hinted width this is
    // (104 - 40) / 8 = 8. Below the widget widths plus the reserve it can turn negative, and the
    // widgets then overlap.
    const int e = (width() - (sum + kRowReserve)) / (n + 1);
    const int r1 = oscRowHeight();
    const int r2 = sacnRowHeight();
    // The free height is split into three: above, between and below the rows.
    const int f = (height() - r1 - r2) / 3;

    int x = e;
    // The casts give the braced list one element type; with mixed pointer types the loop would not
    // compile. The upper row reuses the gap e, so both rows start at the same x.
    for (QWidget* w : {static_cast<QWidget*>(m_oscButton), static_cast<QWidget*>(m_oscPortEntry),
                       static_cast<QWidget*>(m_oscApplyButton)}) {
        w->move(x, f + (r1 - w->height()) / 2);
        x += w->width() + e;
    }

    // Two gaps and the upper row lie above the lower row.
    const int y2 = 2 * f + r1;
    x = e;
    for (QWidget* w : sacnRow) {
        // Added once to the running x, so the layers icon and everything to its right shift by 30.
        // kRowReserve covers this shift, which keeps the row's end inside the page.
        if (w == m_layersButton)
            x += kLayerGroupSpacing;
        w->move(x, y2 + (r2 - w->height()) / 2);
        x += w->width() + e;
    }
}
