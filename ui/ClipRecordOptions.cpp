/*
 * Stacks the recording controls in one scrolling column and reports clicks upward. Record and
 * cancel leave as signals for the owner to act on, while a picked colour is handled here: it
 * updates the chip, the configuration and the take in progress. Mode and recording state are set
 * from outside, and updateMode() redoes the layout when the progress pie comes or goes.
 */
#include "ClipRecordOptions.h"

#include "ColorChip.h"
#include "ColorLabelPopup.h"
#include "CommandMessage.h"
#include "Configuration.h"
#include "Engine.h"
#include "GlimButton.h"
#include "PieProgressBar.h"
#include "PopupWindow.h"

#include <QPen>

const QColor ClipRecordOptions::PieBrushColor(90, 90, 90);
const QColor ClipRecordOptions::PiePenColor(135, 135, 135);

namespace {
constexpr int PiePenWidth = 2;
constexpr std::uint32_t TakeBeingRecorded = 0xFFFFFFFFu;
}

ClipRecordOptions::ClipRecordOptions(QWidget* parent) : ScrollPanel(parent, ScrollBarThickness)
{
    m_recordButton = new GlimButton(this);
    m_colorChip = new ColorChip(0, this);
    m_colorChip->setIndex(0);
    m_colorChip->setFixedSize(ChipSize, ChipSize);
    m_colorChip->setSelected(true);
    m_cancelButton = new GlimButton(this);
    m_pie = new PieProgressBar(this);
    m_pie->setFixedSize(PieSize, PieSize);
    m_pie->setBrush(QBrush(PieBrushColor, Qt::SolidPattern));
    m_pie->setPen(QPen(QBrush(PiePenColor), PiePenWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    m_pie->hide();
    connect(this, &ScrollPanel::offsetChanged, this, &ClipRecordOptions::onOffsetChanged);
    connect(m_recordButton, &GlimButton::clicked, this, &ClipRecordOptions::onRecordButtonClicked);
    connect(m_colorChip, &GlimButton::clicked, this, &ClipRecordOptions::onColorButtonClicked);
    connect(m_cancelButton, &GlimButton::clicked, this, &ClipRecordOptions::onCancelButtonClicked);
    layoutControls(true);
}

void ClipRecordOptions::setOpacity(float opacity)
{
    m_recordButton->setOpacity(opacity);
    m_colorChip->setOpacity(opacity);
    m_cancelButton->setOpacity(opacity);
    m_pie->setOpacity(opacity);
}

void ClipRecordOptions::setImages(const sImagePathTriple& images)
{
    m_recordButton->setImage(GlimButton::StateNormal, images.path1, true);
    m_recordButton->setImage(GlimButton::StatePulse, images.path2, true);
    m_cancelButton->setImage(GlimButton::StateNormal, images.path3, true);
    // New images may change the button sizes, which the stacked layout adds up.
    updateMode();
}

int ClipRecordOptions::mode() const
{
    return m_mode;
}

void ClipRecordOptions::setMode(int mode)
{
    // The initial mode matches the constructor's hidden pie, so skipping an unchanged mode leaves
    // nothing out.
    if (mode == m_mode)
        return;
    m_mode = mode;
    updateMode();
}

void ClipRecordOptions::updateMode()
{
    m_pie->setVisible(m_mode == ModeOverdub);
    layoutControls(true);
}

// Sends no command: it shows a state the engine has reported, and ClipPanel reads it back to
// decide whether a click starts or stops.
void ClipRecordOptions::setRecording(bool recording)
{
    m_recording = recording;
    if (recording)
        m_recordButton->startPulse(true, PulsePeriodMs);
    else
        m_recordButton->stopPulse(false);
}

bool ClipRecordOptions::isRecording() const
{
    return m_recording;
}

void ClipRecordOptions::setProgress(float progress)
{
    m_pie->setValue(progress);
}

void ClipRecordOptions::setColor(unsigned int color)
{
    m_colorChip->setColor(color);
    if (m_colorPopup)
        m_colorPopup->setColor(color);
}

// Runs down the column from the scroll offset, so a negative offset lifts the controls. Scrolling
// and resizing pass false because neither changes the total height.
void ClipRecordOptions::layoutControls(bool updateContentSize)
{
    int y = qRound(m_offset.y());
    // Hidden-ness rather than visibility: the page may itself be hidden
    // while it slides.
    if (!m_pie->isHidden()) {
        m_pie->move((width() - m_pie->width()) / 2, y + Spacing);
        y += Spacing + m_pie->height() + Spacing;
    }
    m_recordButton->move((width() - m_recordButton->width()) / 2, y);
    y += m_recordButton->height();
    m_colorChip->move((width() - m_colorChip->width()) / 2, y);
    y += m_colorChip->height() + Spacing;
    m_cancelButton->move((width() - m_cancelButton->width()) / 2, y);
    y += m_cancelButton->height() + BottomSpacing;
    // Taking the offset out again makes the size independent of scrolling. With buttons 50 high in
    // overdub mode the stack is 72 + 50 + 66 + 58 = 246; at an offset of -30, y ends at 216, and
    // 216 + 30 gives 246 again.
    if (updateContentSize)
        setContentSize(QSize(PanelWidth, y - qRound(m_offset.y())));
}

void ClipRecordOptions::onOffsetChanged()
{
    layoutControls(false);
}

void ClipRecordOptions::resizeEvent(QResizeEvent* event)
{
    ScrollPanel::resizeEvent(event);
    layoutControls(false);
}

void ClipRecordOptions::onRecordButtonClicked()
{
    // A press that scrolled the options is no click.
    if (!isAxisLocked())
        emit recordButtonClicked();
}

void ClipRecordOptions::onCancelButtonClicked()
{
    // A scrolling drag that ends on the button must not throw the take away.
    if (!isAxisLocked())
        emit cancelButtonClicked();
}

void ClipRecordOptions::onColorButtonClicked()
{
    if (isAxisLocked())
        return;
    if (!m_colorPopup) {
        m_colorPopup = new ColorLabelPopup(PopupWindow::SideLeft | PopupWindow::SideRight, this);
        m_colorPopup->setColor(m_colorChip->color());
        // Connected after the first setColor(), so that priming the popup cannot come back as a
        // pick.
        connect(m_colorPopup, &ColorLabelPopup::colorSelected, this, &ClipRecordOptions::onColorSelected);
    }
    m_colorPopup->setAnchorRect(QRect(m_colorChip->mapToGlobal(QPoint(0, 0)), m_colorChip->size()));
    m_colorPopup->show();
}

void ClipRecordOptions::onColorSelected(unsigned int color)
{
    setColor(color);
    Engine* engine = Engine::instance();
    engine->configuration()->setTimelineClipColor(color);
    CommandMessage::sClipEditEntry edit;
    // A fixed id in place of a registered clip's, so that the edit is addressed to the take.
    edit.clipId = TakeBeingRecorded;
    edit.colour = color;
    CommandMessage::sClipEditList edits;
    edits.entries = &edit;
    edits.count = 1;
    engine->commandProcessor()->process(CommandMessage::createEditClips(edits));
}
