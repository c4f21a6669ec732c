/*
 * Builds the tool bar's buttons and number fields and turns their clicks into signals. The bar
 * holds no pointer to the grid: PatchSetup connects the signals to it and passes the grid's size
 * back through setGridSize(). There is no Qt layout, so each resize places the children by hand
 * and renders the background that paintEvent() then draws.
 */
#include "PatchGridPanel.h"

#include "GlimButton.h"
#include "NumberEntry.h"
#include "PaintedPixmaps.h"
#include "PatchBarStyle.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>

PatchGridPanel::PatchGridPanel(const sImagePathSeven& images, QWidget* parent)
    : GlimWidget(parent), m_images(images)
{
    m_mouseModeButton = new GlimButton(this);
    m_mouseModeButton->setToolTip(tr("Toggle mouse mode"));
    m_mouseModeButton->setImage(GlimButton::StateNormal, m_images.path1, true);
    connect(m_mouseModeButton, &GlimButton::clicked, this, &PatchGridPanel::onMouseModeButtonClicked);

    m_resetViewButton = new GlimButton(this);
    m_resetViewButton->setToolTip(tr("Reset View"));
    m_resetViewButton->setImage(GlimButton::StateNormal, m_images.path3, true);
    connect(m_resetViewButton, &GlimButton::clicked, this, &PatchGridPanel::onGridResizeButtonClicked);

    m_widthEntry = PatchBarStyle::createEntry(this, tr("Grid Width"), kMaxGridSide, 1);

    m_timesLabel = new QLabel(this);
    const QPixmap times(m_images.path4);
    m_timesLabel->setPixmap(times);
    // resizeEvent() measures width() and height(), and a child outside a layout does not take its
    // pixmap's size by itself.
    m_timesLabel->resize(times.size());

    m_heightEntry = PatchBarStyle::createEntry(this, tr("Grid Height"), kMaxGridSide, 1);

    m_applyButton = new GlimButton(this);
    m_applyButton->setToolTip(tr("Apply"));
    m_applyButton->setImage(GlimButton::StateNormal, m_images.path5, true);
    m_applyButton->setImage(GlimButton::StatePressed, m_images.path6, false);
    connect(m_applyButton, &GlimButton::clicked, this, &PatchGridPanel::onGridApplyButtonClicked);

    m_closeButton = new GlimButton(this);
    m_closeButton->setToolTip(tr("Close Patch"));
    m_closeButton->setImage(GlimButton::StateNormal, m_images.path7, true);
    connect(m_closeButton, &GlimButton::clicked, this, &PatchGridPanel::onCloseButtonClicked);
}

PatchGridPanel::~PatchGridPanel()
{
    // The pixmap is no QObject and has no parent, so it is freed here; the buttons, fields and
    // label are children that Qt deletes.
    delete m_background;
}

void PatchGridPanel::setGridSize(const QSize& size)
{
    if (m_widthEntry)
        m_widthEntry->setValue(size.width());
    if (m_heightEntry)
        m_heightEntry->setValue(size.height());
}

void PatchGridPanel::updateMouseModeIcon()
{
    if (m_mouseModeButton)
        m_mouseModeButton->setImage(GlimButton::StateNormal,
                                    m_mouseMode == PatchGrid::MouseModePan ? m_images.path2 : m_images.path1, true);
}

void PatchGridPanel::onMouseModeButtonClicked()
{
    // Anything but pan counts as select, so the initial 0 goes to pan on the first click and to
    // select on the second.
    m_mouseMode = m_mouseMode == PatchGrid::MouseModePan ? PatchGrid::MouseModeSelect : PatchGrid::MouseModePan;
    emit setMouseMode(PatchGrid::EnumMouseMode(m_mouseMode));
    updateMouseModeIcon();
}

void PatchGridPanel::onGridResizeButtonClicked()
{
    emit fitGrid();
}

void PatchGridPanel::onGridApplyButtonClicked()
{
    // Only asks for the new size; the grid changes when the receiver of the signal acts on it.
    if (m_widthEntry && m_heightEntry)
        emit resizeGrid(QSize(m_widthEntry->value(), m_heightEntry->value()));
}

void PatchGridPanel::onCloseButtonClicked()
{
    emit closePatch();
}

void PatchGridPanel::paintEvent(QPaintEvent*)
{
    // The background is null until the first resize.
    if (!m_background)
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, *m_background);
}

void PatchGridPanel::resizeEvent(QResizeEvent* event)
{
    GlimWidget::resizeEvent(event);
    QWidget* const centred[] = {m_mouseModeButton, m_resetViewButton, m_widthEntry,
                                m_timesLabel,      m_heightEntry,     m_applyButton};
    // Each width is counted with the gap after it. Six widgets of 40 pixels give 6 * 48 = 288, so
    // in a bar 800 wide the first starts at (800 - 288) / 2 = 256 and the second at 304.
    int sum = 0;
    for (QWidget* w : centred)
        if (w)
            sum += w->width() + kSpacing;
    int x = (width() - sum) / 2;
    for (QWidget* w : centred) {
        if (!w)
            continue;
        w->move(x, (height() - w->height()) / 2);
        x += w->width() + kSpacing;
    }
    // The close button stays out of the centred row and keeps its own gap to the right edge.
    if (m_closeButton)
        m_closeButton->move(width() - m_closeButton->width() - kSpacing, (height() - m_closeButton->height()) / 2);
    // The gradient is made for exactly one size, so the old pixmap is freed and a new one takes
    // its place at every resize.
    delete m_background;
    m_background = createVerticalGradientPixmap(PatchBarStyle::kGradientTop, PatchBarStyle::kGradientBottom, size());
}
