/*
 * Shows one centred button whose picture follows the repeat flag. A click flips the flag and
 * reports the new value, while setRepeat called from outside changes the picture without emitting,
 * so loading a state does not come back as an edit.
 */
#include "TrackPopupContent.h"

#include "GlimButton.h"

namespace {
constexpr int Margin = 4;
}

TrackPopupContent::TrackPopupContent(const sImagePathPair& images, QWidget* parent)
    : GlimWidget(parent), m_offPath(images.path1), m_onPath(images.path2)
{
    m_repeatButton = new GlimButton(this);
    m_repeatButton->setToolTip(tr("Track Repeat"));
    connect(m_repeatButton, &GlimButton::clicked, this, &TrackPopupContent::onRepeatButtonClicked);
    // setRepeat returns early on an equal value, so the picture for the initial false has to be
    // set here.
    updateButtonImage();
}

void TrackPopupContent::setRepeat(bool repeat)
{
    if (repeat == m_repeat)
        return;
    m_repeat = repeat;
    updateButtonImage();
}

void TrackPopupContent::updateButtonImage()
{
    m_repeatButton->setImage(GlimButton::StateNormal, m_repeat ? m_onPath : m_offPath, true);
}

void TrackPopupContent::onRepeatButtonClicked()
{
    setRepeat(!m_repeat);
    emit repeatEnabled(m_repeat);
}

QSize TrackPopupContent::sizeHint() const
{
    return QSize(Margin, Margin) + m_repeatButton->size();
}

void TrackPopupContent::resizeEvent(QResizeEvent* event)
{
    GlimWidget::resizeEvent(event);
    m_repeatButton->move((width() - m_repeatButton->width()) / 2, (height() - m_repeatButton->height()) / 2);
}
