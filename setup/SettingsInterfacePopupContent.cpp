/*
 * Shows and edits the timeline zoom, the repeat mode and the aspect ratio of the offscreen image.
 * refresh() reads all three from the engine, and the slots send a command for each change. Zoom is
 * sent as the bar moves, while typed ratio factors wait for the apply button. The ratio is not
 * stored as such: it is reduced from the image size for display and turned back into a size when
 * applied.
 */
#include "SettingsInterfacePopupContent.h"

#include "CommandMessage.h"
#include "Engine.h"
#include "GlimButton.h"
#include "NumberEntry.h"
#include "PopupWindow.h"
#include "ProgressBar.h"
#include "SettingsCommand.h"
#include "SettingsEntryStyle.h"

#include <QLabel>
#include <QPixmap>

#include <algorithm>
#include <cstdlib>

SettingsInterfacePopupContent::SettingsInterfacePopupContent(const sImagePathNine& images, QWidget* parent)
    : GlimWidget(parent),
      m_zoomRestoreButton(new GlimButton(this)),
      m_zoomBar(new ProgressBar(images.path2, images.path3, false, this)),
      m_repeatButton(new GlimButton(this)),
      m_repeatOffImage(images.path4),
      m_repeatOnImage(images.path5),
      m_aspectRestoreButton(new GlimButton(this)),
      m_widthFactorEntry(new NumberEntry(PopupWindow::SideAbove | PopupWindow::SideBelow, this)),
      m_ratioDivider(new QLabel(this)),
      m_heightFactorEntry(new NumberEntry(PopupWindow::SideLeft | PopupWindow::SideRight, this)),
      m_aspectApplyButton(new GlimButton(this))
{
    m_zoomRestoreButton->setToolTip(tr("Restore default Timeline Zoom"));
    m_zoomRestoreButton->setImage(GlimButton::StateNormal, images.path1, true);

    m_zoomBar->setToolTip(tr("Timeline Zoom (0% to 100%)"));
    // Start, middle and end are easy to hit by touch.
    m_zoomBar->setSnapStep(ZoomSnapStep);

    m_repeatButton->setToolTip(tr("Timeline Repeat"));

    m_aspectRestoreButton->setToolTip(tr("Restore default Aspect Ratio"));
    m_aspectRestoreButton->setImage(GlimButton::StateNormal, images.path6, true);

    // Both factors share one range, so either side of the ratio can take the same numbers.
    const NumberEntry::sRange factors{MinFactor, MaxFactor};
    m_widthFactorEntry->setToolTip(tr("Aspect Ratio:\n\nWidth Factor"));
    SettingsEntryStyle::apply(m_widthFactorEntry, *this);
    m_widthFactorEntry->setRange(factors);

    const QPixmap divider(images.path7);
    m_ratioDivider->setPixmap(divider);
    m_ratioDivider->resize(divider.size());

    m_heightFactorEntry->setToolTip(tr("Aspect Ratio:\n\nHeight Factor"));
    SettingsEntryStyle::apply(m_heightFactorEntry, *this);
    m_heightFactorEntry->setRange(factors);

    m_aspectApplyButton->setToolTip(tr("Apply Aspect Ratio"));
    m_aspectApplyButton->setImage(GlimButton::StateNormal, images.path8, true);
    m_aspectApplyButton->setImage(GlimButton::StatePressed, images.path9, false);

    connect(m_zoomRestoreButton, &GlimButton::clicked, this, &SettingsInterfacePopupContent::onTimeScaleButtonClicked);
    connect(m_zoomBar, &ProgressBar::percentChanged, this, &SettingsInterfacePopupContent::onTimeScaleBarChanged);
    connect(m_repeatButton, &GlimButton::clicked, this, &SettingsInterfacePopupContent::onRepeatButtonClicked);
    connect(m_aspectRestoreButton, &GlimButton::clicked, this,
            &SettingsInterfacePopupContent::onAspectRatioButtonClicked);
    connect(m_aspectApplyButton, &GlimButton::clicked, this,
            &SettingsInterfacePopupContent::onAspectRatioApplyButtonClicked);

    // Sets the first icon directly, because showRepeat() returns early when the state is unchanged
    // and would leave the button without an image.
    updateRepeatIcon();
}

// For 1920 and 1080 the remainders are 840, 240, 120 and 0, so the result is 120. Two zeros give
// 0, which the caller must check before dividing.
int SettingsInterfacePopupContent::greatestCommonDivisor(int a, int b)
{
    // Iterative form of gcd(a, b) = a when b is 0, else gcd(b, a mod b).
    a = std::abs(a);
    b = std::abs(b);
    while (b != 0) {
        const int r = a % b;
        a = b;
        b = r;
    }
    return a;
}

// Reduces the image size to its smallest whole ratio: 1920 x 1080 has the divisor 120 and shows as
// 16 : 9. Factors typed but not applied are overwritten.
void SettingsInterfacePopupContent::refresh()
{
    Engine* engine = Engine::instance();
    if (!engine)
        return;
    EffectManager* manager = engine->effectManager();
    showRepeat(manager->trackManager().repeat());
    m_zoomBar->setPercent(manager->timelineScale());

    std::int32_t w = 0, h = 0;
    manager->offscreenSize(w, h);
    const int c = greatestCommonDivisor(w, h);
    // Both sizes 0 give no divisor: show 1 : 1.
    const int widthFactor = c == 0 ? 1 : std::max(1, w / c);
    // The lower limit of 1 matters when just one size is 0: for 1920 x 0 the divisor is 1920 and
    // the height factor would otherwise be 0.
    const int heightFactor = c == 0 ? 1 : std::max(1, h / c);
    m_widthFactorEntry->setValue(widthFactor);
    m_heightFactorEntry->setValue(heightFactor);
}

// Changes the image only when the state differs, so repeated refreshes do not set it again.
void SettingsInterfacePopupContent::showRepeat(bool repeat)
{
    if (repeat == m_repeat)
        return;
    m_repeat = repeat;
    updateRepeatIcon();
}

void SettingsInterfacePopupContent::updateRepeatIcon()
{
    m_repeatButton->setImage(GlimButton::StateNormal, m_repeat ? m_repeatOnImage : m_repeatOffImage, true);
}

// Keeps the current width and derives the height from it: a width of 1920 with 16 : 9 gives 1920 *
// 0.5625 = 1080. The factors are only a ratio, so 32 : 18 has the same effect.
void SettingsInterfacePopupContent::applyAspectRatio(int widthFactor, int heightFactor)
{
    Engine* engine = Engine::instance();
    if (!engine)
        return;
    std::int32_t w0 = 0, h0 = 0;
    engine->effectManager()->offscreenSize(w0, h0);
    // A width factor of 0 would divide by zero, so it counts as a square ratio.
    const float ratio = widthFactor == 0 ? 1.0f : float(heightFactor) / float(widthFactor);
    const std::int32_t width = std::max<std::int32_t>(1, w0);
    // Adding 0.5 before the cast rounds to the nearest pixel: 1000 at 3 : 2 is 666.67 and becomes
    // 667. A width of 0 would give height 0, which the limit raises to 1.
    const std::int32_t height = std::max<std::int32_t>(1, std::int32_t(float(w0) * ratio + 0.5f));
    SettingsCommand::send(CommandMessage::createSetOffscreenSize(width, height));
}

// Moving the bar from code does not signal, so the command is sent here as well. At the default
// already, nothing is sent.
void SettingsInterfacePopupContent::onTimeScaleButtonClicked()
{
    if (m_zoomBar->percent() == DefaultZoom)
        return;
    m_zoomBar->setPercent(DefaultZoom);
    SettingsCommand::send(CommandMessage::createSetTimelineScale(DefaultZoom));
}

void SettingsInterfacePopupContent::onTimeScaleBarChanged()
{
    SettingsCommand::send(CommandMessage::createSetTimelineScale(m_zoomBar->percent()));
}

// Asks for the opposite of the state last shown, so a second click before the next refresh sends
// the same request again.
void SettingsInterfacePopupContent::onRepeatButtonClicked()
{
    // The icon follows only when the engine reports the change.
    SettingsCommand::send(CommandMessage::createSetRepeat(!m_repeat));
}

// Makes the image square at its current width. The factor fields are not touched here; they change
// with the next refresh().
void SettingsInterfacePopupContent::onAspectRatioButtonClicked()
{
    applyAspectRatio(1, 1);
}

void SettingsInterfacePopupContent::onAspectRatioApplyButtonClicked()
{
    applyAspectRatio(m_widthFactorEntry->value(), m_heightFactorEntry->value());
}

QSize SettingsInterfacePopupContent::row1() const
{
    return QSize(m_zoomRestoreButton->width() + Gap + m_zoomBar->width(),
                 std::max(m_zoomRestoreButton->height(), m_zoomBar->height()));
}

// The third row counts with the height of its restore button alone, and resizeEvent() centres the
// rest of that row on the same height.
int SettingsInterfacePopupContent::blockHeight() const
{
    return row1().height() + Gap + m_repeatButton->height() + Gap + m_aspectRestoreButton->height();
}

// Only the zoom row sets the width, so the ratio row has to fit into it.
QSize SettingsInterfacePopupContent::sizeHint() const
{
    return QSize(4, 4) + QSize(row1().width(), blockHeight());
}

// Centres the three rows as one block. The zoom row fixes the left edge x0, and the repeat and
// ratio rows start there too instead of being centred on their own.
void SettingsInterfacePopupContent::resizeEvent(QResizeEvent* event)
{
    GlimWidget::resizeEvent(event);
    const QSize r1 = row1();
    const int x0 = (width() - r1.width()) / 2;
    int y = (height() - blockHeight()) / 2;

    m_zoomRestoreButton->move(x0, y + (r1.height() - m_zoomRestoreButton->height()) / 2);
    m_zoomBar->move(x0 + m_zoomRestoreButton->width() + Gap, y + (r1.height() - m_zoomBar->height()) / 2);
    y += r1.height() + Gap;

    m_repeatButton->move(x0, y);
    y += m_repeatButton->height() + Gap;

    const int r3 = m_aspectRestoreButton->height();
    int x = x0;
    QWidget* const row3[] = {m_aspectRestoreButton, m_widthFactorEntry, m_ratioDivider, m_heightFactorEntry,
                             m_aspectApplyButton};
    for (QWidget* w : row3) {
        w->move(x, y + (r3 - w->height()) / 2);
        x += w->width() + Gap;
    }
}
