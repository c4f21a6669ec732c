/*
 * Builds a one-row bar of number fields and buttons and turns its state into signals. The numbers
 * live in the entry fields, while the two chosen modes live in m_lampMode and m_addressMode, which
 * the button icons and the popups' markers mirror. A choice in a popup comes back through a slot
 * that stores the mode and then refreshes what depends on it. No fixture is changed here: Apply
 * gathers the values into one patch signal and Delete emits unpatch. Resizing positions the row by
 * hand and rebuilds the background.
 */
#include "PatchAddressPanel.h"

#include "AddressPopup.h"
#include "Configuration.h"
#include "Engine.h"
#include "GlimButton.h"
#include "LampPopup.h"
#include "NumberEntry.h"
#include "PaintedPixmaps.h"
#include "PatchAddressing.h"
#include "PatchBarStyle.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>

PatchAddressPanel::PatchAddressPanel(const sPatchAddressPanelImages& images, QWidget* parent)
    : GlimWidget(parent), m_images(images)
{
    const QString priorityTip = tr("Streaming ACN Priority");
    m_priorityLabel = makeLabel(m_images.priorityIconPath);
    m_priorityLabel->setToolTip(priorityTip);
    // The default stands only when there is no engine to supply the configured priority.
    int priority = kDefaultPriority;
    if (Engine* engine = Engine::instance())
        priority = engine->configuration()->rigOutputPriority();
    m_priorityEntry = PatchBarStyle::createEntry(this, priorityTip, kMaxPriority, priority);
    // Connected after the entry has its starting value, so building the panel emits no
    // setPriority.
    connect(m_priorityEntry, &NumberEntry::numberChanged, this, &PatchAddressPanel::onPriorityNumberChanged);

    // The widgets are created in their left-to-right order on the bar, which is also Qt's default
    // tab order.
    m_divider1 = makeLabel(m_images.dividerPath);
    m_lampButton = makeButton(tr("Fixture Type"), m_images.lampModeIconPaths[0]);
    connect(m_lampButton, &GlimButton::clicked, this, &PatchAddressPanel::onLampButtonClicked);
    m_footprintEntry = PatchBarStyle::createEntry(this, tr("Fixture DMX Footprint"), kMaxFootprint, 1);
    m_divider2 = makeLabel(m_images.dividerPath);
    m_universeEntry = PatchBarStyle::createEntry(this, tr("Auto Address:\n\nStart Universe"), kMaxStartUniverse, 1);
    m_addressDivider = makeLabel(m_images.addressDividerPath);
    m_portEntry = PatchBarStyle::createEntry(this, tr("Auto Address:\n\nStart Port"), kMaxStartPort, 1);
    m_addressButton = makeButton(tr("Auto Address:\n\nNumbering Mode"), m_images.addressModeIconPaths[0]);
    connect(m_addressButton, &GlimButton::clicked, this, &PatchAddressPanel::onAddressButtonClicked);
    m_applyButton = makeButton(tr("Apply"), m_images.applyPath);
    m_applyButton->setImage(GlimButton::StatePressed, m_images.applyDownPath, false);
    connect(m_applyButton, &GlimButton::clicked, this, &PatchAddressPanel::onApplyButtonClicked);
    m_deleteButton = makeButton(tr("Delete selected fixtures"), m_images.cutPath);
    connect(m_deleteButton, &GlimButton::clicked, this, &PatchAddressPanel::onCancelButtonClicked);

    // The buttons were given the icons of mode 0 and the footprint started at 1; these calls bring
    // them in line with the initial modes.
    updateLampIcon();
    raiseFootprint();
    updateAddressIcon();
}

PatchAddressPanel::~PatchAddressPanel()
{
    // The pixmap is not a QObject, so Qt's parent ownership does not cover it.
    delete m_background;
}

QLabel* PatchAddressPanel::makeLabel(const QString& path)
{
    QLabel* label = new QLabel(this);
    const QPixmap pixmap(path);
    label->setPixmap(pixmap);
    // The label gets its size here because resizeEvent positions widgets by their current width
    // and height. An image that fails to load gives an empty label.
    label->resize(pixmap.size());
    return label;
}

GlimButton* PatchAddressPanel::makeButton(const QString& tooltip, const QString& path)
{
    GlimButton* button = new GlimButton(this);
    button->setToolTip(tooltip);
    button->setImage(GlimButton::StateNormal, path, true);
    return button;
}

int PatchAddressPanel::priority() const
{
    return m_priorityEntry ? m_priorityEntry->value() : 0;
}

void PatchAddressPanel::showPriority(int priority)
{
    if (m_priorityEntry)
        m_priorityEntry->setValue(priority);
}

void PatchAddressPanel::onPriorityNumberChanged(int value)
{
    emit setPriority(value);
}

void PatchAddressPanel::updateLampIcon()
{
    // A mode outside the icon table leaves the previous icon in place; the popup still gets the
    // value and hides its marker if no button matches.
    if (m_lampMode >= 0 && m_lampMode < sPatchAddressPanelImages::LampModeCount && m_lampButton)
        m_lampButton->setImage(GlimButton::StateNormal, m_images.lampModeIconPaths[m_lampMode], true);
    if (m_lampPopup)
        m_lampPopup->setSelectedMode(m_lampMode);
}

void PatchAddressPanel::raiseFootprint()
{
    if (!m_footprintEntry)
        return;
    const int raised = PatchAddressing::raisedFootprint(m_lampMode, m_footprintEntry->value());
    // Writes the field only when the value really changes.
    if (raised != m_footprintEntry->value())
        m_footprintEntry->setValue(raised);
}

void PatchAddressPanel::updateAddressIcon()
{
    if (m_addressMode >= 0 && m_addressMode < sPatchAddressPanelImages::AddressModeCount && m_addressButton)
        m_addressButton->setImage(GlimButton::StateNormal, m_images.addressModeIconPaths[m_addressMode], true);
    if (m_addressPopup)
        m_addressPopup->setSelectedMode(m_addressMode);
}

void PatchAddressPanel::onLampButtonClicked()
{
    // The popup is built on the first click and reused afterwards. updateLampIcon skips it while
    // it does not exist, so a new popup has to be given the current mode here.
    if (!m_lampPopup) {
        m_lampPopup = new LampPopup(m_images.lampModeIconPaths, PatchBarStyle::kPopupSides, m_lampButton);
        m_lampPopup->setSelectedMode(m_lampMode);
        connect(m_lampPopup, &LampPopup::lampModeSelected, this, &PatchAddressPanel::onLampModeSelected);
    }
    m_lampPopup->show();
}

void PatchAddressPanel::onLampModeSelected(Lamp::EnumLampMode mode)
{
    // Choosing the current mode again leaves the footprint field as typed; Apply still raises it
    // if needed.
    if (int(mode) == m_lampMode)
        return;
    // Stored first, since both calls below read the member.
    m_lampMode = mode;
    updateLampIcon();
    raiseFootprint();
}

void PatchAddressPanel::onAddressButtonClicked()
{
    // Built on the first click like the lamp popup, and likewise given the mode chosen so far.
    if (!m_addressPopup) {
        m_addressPopup = new AddressPopup(m_images.addressModeIconPaths, PatchBarStyle::kPopupSides, m_addressButton);
        m_addressPopup->setSelectedMode(m_addressMode);
        connect(m_addressPopup, &AddressPopup::addressSelected, this, &PatchAddressPanel::onAddressSelected);
    }
    m_addressPopup->show();
}

void PatchAddressPanel::onAddressSelected(AddressPopupContent::EnumAddressMode mode)
{
    if (int(mode) == m_addressMode)
        return;
    m_addressMode = mode;
    updateAddressIcon();
}

void PatchAddressPanel::onApplyButtonClicked()
{
    if (!m_footprintEntry || !m_universeEntry || !m_portEntry)
        return;
    // A footprint typed below the lamp mode's after the mode was chosen
    // would let neighbouring fixtures write into each other's slots.
    raiseFootprint();
    // The footprint is read after the raise, so the signal carries the corrected value that the
    // field now shows.
    emit patch((unsigned char)m_lampMode, m_footprintEntry->value(), (unsigned char)m_addressMode,
               m_universeEntry->value(), m_portEntry->value());
}

void PatchAddressPanel::onCancelButtonClicked()
{
    emit unpatch();
}

void PatchAddressPanel::paintEvent(QPaintEvent*)
{
    // There is no background until the first resize has made one.
    if (!m_background)
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, *m_background);
}

void PatchAddressPanel::resizeEvent(QResizeEvent* event)
{
    GlimWidget::resizeEvent(event);
    QWidget* const groupA[] = {m_priorityLabel, m_priorityEntry};
    QWidget* const groupB[] = {m_lampButton, m_footprintEntry};
    QWidget* const groupC[] = {m_universeEntry, m_addressDivider, m_portEntry,
                               m_addressButton, m_applyButton, m_deleteButton};
    // Sums a group's widths with one spacing after each widget, so two widgets of 40 and 60
    // measure 116.
    auto measure = [](QWidget* const* list, int count) {
        int sum = 0;
        for (int i = 0; i < count; ++i)
            if (list[i])
                sum += list[i]->width() + kSpacing;
        return sum;
    };
    const int a = measure(groupA, 2);
    const int b = measure(groupB, 2);
    const int c = measure(groupC, 6);
    // Splits the leftover width between the two dividers. With a width of 1000 and groups of 200,
    // 180 and 400, the gap is (1000 - 780 - 8) / 2 = 106, and the row ends one spacing before the
    // right edge. A bar narrower than its contents gives a negative gap, which draws the groups
    // together.
    const int gap = (width() - a - b - c - kSpacing) / 2;
    int x = kSpacing;
    auto place = [&](QWidget* const* list, int count) {
        for (int i = 0; i < count; ++i) {
            if (!list[i])
                continue;
            list[i]->move(x, (height() - list[i]->height()) / 2);
            x += list[i]->width() + kSpacing;
        }
    };
    // Centres the divider in the gap: with a gap of 106 and a label 2 wide it goes to x + 52. The
    // position advances by the gap even without a label.
    auto divider = [&](QLabel* label) {
        if (label)
            label->move(x + gap / 2 - label->width() / 2, (height() - label->height()) / 2);
        x += gap;
    };
    // These calls share the running x, so their order is the order on the bar.
    place(groupA, 2);
    divider(m_divider1);
    place(groupB, 2);
    divider(m_divider2);
    place(groupC, 6);
    // The pixmap is made for one exact size, so each resize replaces it.
    delete m_background;
    m_background = createVerticalGradientPixmap(PatchBarStyle::kGradientTop, PatchBarStyle::kGradientBottom, size());
}
