/*
 * Joins the scrub bar and the scrolling timeline and paints the gradient with the logo behind
 * them. The playhead's x travels both ways by signals: the scroll panel reports a new offset to
 * the scrub bar, and a scrub drag goes back to the scroll panel. Opacity is passed to both
 * children, scale and notifications to the scroll panel. The background is drawn on a resize and
 * kept as a pixmap for painting.
 */
#include "TimelinePanel.h"

#include "PaintedPixmaps.h"
#include "TimelineScrollPanel.h"
#include "TimelineScrub.h"

#include <QPainter>

const QColor TimelinePanel::BackgroundTop(74, 0, 62);
const QColor TimelinePanel::BackgroundBottom(37, 0, 31);

TimelinePanel::TimelinePanel(const sTimelinePanelImages& images, QWidget* parent)
    : GlimWidget(parent), m_logo(images.logoPath)
{
    setToolTip(tr("Timeline:\n\nDrag a Clip here to add it\nDrag an Effect here to add it\nPress and hold to edit "
                  "existing items\n\nOSC:%1(int)")
                   .arg(QStringLiteral("/playbackOffset")));
    m_scrub = new TimelineScrub(images.scrubHandle.path, this);
    m_scrollPanel = new TimelineScrollPanel(images.icons, this);
    // The scroll panel's constructor already works out the playhead, before a signal is connected,
    // so the handle gets its first position directly.
    m_scrub->setHandlePosition(m_scrollPanel->playbackOffset());
    connect(m_scrollPanel, &TimelineScrollPanel::playbackOffsetChanged, m_scrub,
            &TimelineScrub::onPlaybackOffsetChanged);
    connect(m_scrub, &TimelineScrub::scrubStarted, m_scrollPanel, &TimelineScrollPanel::onScrubStarted);
    connect(m_scrub, &TimelineScrub::scrubOffsetChanged, m_scrollPanel, &TimelineScrollPanel::onScrubOffsetChanged);
    connect(m_scrub, &TimelineScrub::scrubEnded, m_scrollPanel, &TimelineScrollPanel::onScrubEnded);
}

TimelinePanel::~TimelinePanel()
{
    delete m_background;
}

void TimelinePanel::setOpacity(float opacity)
{
    // The children come before the early return, so they get the value even when this panel's own
    // is unchanged.
    m_scrub->setOpacity(opacity);
    m_scrollPanel->setOpacity(opacity);
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

void TimelinePanel::setTimelineScale(float scale)
{
    m_scrollPanel->setTimelineScale(scale);
}

void TimelinePanel::notify(const NotificationManager::NotificationMap& notifications)
{
    m_scrollPanel->notify(notifications);
}

void TimelinePanel::resizeEvent(QResizeEvent* event)
{
    GlimWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    m_scrub->setGeometry(0, 0, w, ScrubHeight);
    m_scrollPanel->setGeometry(0, ScrollTop, w, h - ScrollHeightLoss);
    delete m_background;
    m_background = nullptr;
    QPainter painter;
    QImage* image = createVerticalGradientImage(BackgroundTop, BackgroundBottom, QSize(w, h - ScrollHeightLoss),
                                                painter);
    if (!image)
        return;
    // The painter has to end before the image it draws on is deleted below.
    if (painter.isActive()) {
        painter.drawPixmap(w - m_logo.width() - LogoRightMargin, (h - ScrollHeightLoss - m_logo.height()) / 2, m_logo);
        painter.end();
    }
    m_background = new QPixmap(QPixmap::fromImage(*image));
    delete image;
}

void TimelinePanel::paintEvent(QPaintEvent*)
{
    if (!m_background)
        return;
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.drawPixmap(0, ScrollTop, *m_background);
}
