/*
 * Builds a column of buttons and turns each click into a marker move plus either a page or a
 * signal. The constructor makes the buttons and the marker, and resizeEvent spreads them over the
 * height. onSettingClicked is the single entry for clicks; it selects the row first and then acts
 * on it. showPage creates a page on first use with the clicked button as its parent, and the
 * refresh methods pass engine changes on to the pages that exist.
 */
#include "SettingsPopupContent.h"

#include "PaintedPixmaps.h"
#include "SettingButton.h"
#include "SettingsFXPopup.h"
#include "SettingsInputPopup.h"
#include "SettingsInterfacePopup.h"
#include "SettingsVideoOutputPopup.h"

#include <QCoreApplication>
#include <QLabel>

#include <algorithm>
#include <memory>

namespace {

// Indexed by EnumSetting, so the order must match the enum. The macro only marks the texts for
// extraction; toolTip translates them at run time and must name the same context.
const char* const kToolTips[SettingsPopupContent::SettingCount] = {
    QT_TRANSLATE_NOOP("SettingsPopupContent", "Timline Settings"),
    QT_TRANSLATE_NOOP("SettingsPopupContent", "Special FX Settings"),
    QT_TRANSLATE_NOOP("SettingsPopupContent", "Rig Output Settings"),
    QT_TRANSLATE_NOOP("SettingsPopupContent", "Video Output Settings"),
    QT_TRANSLATE_NOOP("SettingsPopupContent", "External Control Settings"),
    QT_TRANSLATE_NOOP("SettingsPopupContent", "Start a New show"),
    QT_TRANSLATE_NOOP("SettingsPopupContent", "Open a show"),
    QT_TRANSLATE_NOOP("SettingsPopupContent", "Save the show"),
};

} // namespace

SettingsPopupContent::SettingsPopupContent(const sSettingsPopupImages& images, QWidget* parent)
    : GlimWidget(parent),
      m_interfaceImages(images.timelineInterface),
      m_fxImages(images.fx),
      m_videoImages(images.videoOutput),
      m_inputImages(images.externalControl)
{
    for (int id = 0; id < SettingCount; ++id) {
        SettingButton* button = new SettingButton(id, this);
        button->setToolTip(toolTip(id));
        button->setImage(GlimButton::StateNormal, images.buttonPaths[id], true);
        // One slot serves every button and tells them apart by the setting number that the signal
        // carries.
        connect(button, &SettingButton::settingClicked, this, &SettingsPopupContent::onSettingClicked);
        m_buttons[id] = button;
    }
    // The marker takes the first button's size here and is only moved afterwards, never resized.
    const QSize markerSize = m_buttons[0]->size();
    // The label keeps its own copy of the pixmap, so the returned object can be freed at the end
    // of the constructor.
    std::unique_ptr<QPixmap> pixmap(createPopupPanelPixmap(markerSize));
    m_marker = new QLabel(this);
    if (pixmap)
        m_marker->setPixmap(*pixmap);
    m_marker->resize(markerSize);
    // A new child is stacked above its older siblings, so without this the marker would cover the
    // buttons.
    m_marker->lower();
    placeMarker();
}

QString SettingsPopupContent::toolTip(int id)
{
    if (id < 0 || id >= SettingCount)
        return QString();
    return QCoreApplication::translate("SettingsPopupContent", kToolTips[id]);
}

void SettingsPopupContent::setVideoOutput(bool enabled)
{
    if (m_videoPage)
        m_videoPage->setVideoOutput(enabled);
}

void SettingsPopupContent::refreshInterfacePage()
{
    if (m_interfacePage)
        m_interfacePage->refresh();
}

void SettingsPopupContent::refreshFxPage()
{
    if (m_fxPage)
        m_fxPage->refresh();
}

void SettingsPopupContent::refreshInputPage()
{
    if (m_inputPage)
        m_inputPage->refresh();
}

void SettingsPopupContent::setSelected(int id)
{
    m_selected = id;
    placeMarker();
}

void SettingsPopupContent::placeMarker()
{
    if (!m_marker)
        return;
    SettingButton* target = button(m_selected);
    // button returns null for an id outside the enum, so setSelected(-1) hides the marker.
    if (!target) {
        m_marker->hide();
        return;
    }
    m_marker->move(target->pos());
    m_marker->show();
}

void SettingsPopupContent::onTouchPadModeChanged(unsigned char mode)
{
    emit touchPadModeChanged(mode);
}

void SettingsPopupContent::onVideoOutputChanged(bool enabled)
{
    emit videoOutputChanged(enabled);
}

void SettingsPopupContent::showPage(int id)
{
    // The index is not checked here; onSettingClicked calls this only with the four page settings.
    QWidget* const anchor = m_buttons[id];
    switch (id) {
    case SettingInterface:
        if (!m_interfacePage)
            m_interfacePage = new SettingsInterfacePopup(m_interfaceImages, PageSides, anchor);
        m_interfacePage->show();
        break;
    case SettingFX:
        if (!m_fxPage)
            m_fxPage = new SettingsFXPopup(m_fxImages, PageSides, anchor);
        m_fxPage->show();
        break;
    case SettingVideoOutput:
        if (!m_videoPage) {
            m_videoPage = new SettingsVideoOutputPopup(m_videoImages, PageSides, anchor);
            // Connected only where the page is created, so that one toggle is not relayed several
            // times after the menu has been used repeatedly.
            connect(m_videoPage, &SettingsVideoOutputPopup::videoOutputChanged, this,
                    &SettingsPopupContent::onVideoOutputChanged);
        }
        m_videoPage->show();
        break;
    case SettingInput:
        if (!m_inputPage)
            m_inputPage = new SettingsInputPopup(m_inputImages, PageSides, anchor);
        m_inputPage->show();
        break;
    default:
        break;
    }
}

void SettingsPopupContent::onSettingClicked(unsigned char setting)
{
    const int id = setting;
    setSelected(id);
    switch (id) {
    case SettingInterface:
    case SettingFX:
    case SettingVideoOutput:
    case SettingInput:
        // The stage is asked for before the page opens, which takes the stage panel out of the
        // patch editor if that row was used earlier. The three show requests leave the mode alone.
        emit touchPadModeChanged(ModeStage);
        showPage(id);
        break;
    case SettingRigOutput:
        emit touchPadModeChanged(ModePatchEditor);
        break;
    case SettingNewShow:
        emit newShow();
        break;
    case SettingOpenShow:
        emit openShow();
        break;
    case SettingSaveShow:
        emit saveShow();
        break;
    default:
        break;
    }
}

QSize SettingsPopupContent::buttonsExtent(int* count) const
{
    int n = 0, widest = 0, total = 0;
    for (SettingButton* b : m_buttons) {
        if (!b)
            continue;
        ++n;
        widest = std::max(widest, b->width());
        total += b->height();
    }
    if (count)
        *count = n;
    return QSize(widest, total);
}

QSize SettingsPopupContent::sizeHint() const
{
    // The column is as wide as its widest button and as tall as all of them together, plus 4
    // pixels each way. At exactly this height the gap in resizeEvent is 4 / 8 = 0.
    return QSize(4, 4) + buttonsExtent(nullptr);
}

void SettingsPopupContent::resizeEvent(QResizeEvent* event)
{
    GlimWidget::resizeEvent(event);
    int n = 0;
    const QSize extent = buttonsExtent(&n);
    // One gap goes above each button and none below the last. With eight buttons of 40 and a
    // height of 360 the gap is (360 - 320) / 8 = 5, so the tops are at 5, 50, 95 and so on, and
    // the last button ends at 360. The test for 0 avoids a division by zero.
    const int gap = n == 0 ? 0 : (height() - extent.height()) / n;
    const int x = (width() - extent.width()) / 2;
    int y = gap;
    for (SettingButton* b : m_buttons) {
        if (!b)
            continue;
        b->move(x, y);
        y += b->height() + gap;
    }
    // The buttons have just moved, so the marker has to follow the selected one.
    placeMarker();
}
