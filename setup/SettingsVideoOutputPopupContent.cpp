/*
 * Shows one centred toggle button whose picture follows setVideoOutput, while a click only emits a
 * request.
 */
#include "SettingsVideoOutputPopupContent.h"

#include "GlimButton.h"

SettingsVideoOutputPopupContent::SettingsVideoOutputPopupContent(const sImagePathPair& images, QWidget* parent)
    : GlimWidget(parent), m_images(images), m_toggleButton(new GlimButton(this))
{
    m_toggleButton->setToolTip(tr("Toggle video output window"));
    connect(m_toggleButton, &GlimButton::clicked, this, &SettingsVideoOutputPopupContent::onVideoOutputButtonClicked);
    // Gives the button its first picture, so that sizeHint has an image to go by before any state
    // is reported.
    setVideoOutput(false);
}

void SettingsVideoOutputPopupContent::setVideoOutput(bool enabled)
{
    m_enabled = enabled;
    m_toggleButton->setImage(GlimButton::StateNormal, enabled ? m_images.path1 : m_images.path2, true);
}

QSize SettingsVideoOutputPopupContent::sizeHint() const
{
    return QSize(4, 4) + m_toggleButton->size();
}

void SettingsVideoOutputPopupContent::onVideoOutputButtonClicked()
{
    // The stored state stays as it is, so a second click before setVideoOutput is called asks for
    // the same value again.
    emit videoOutputChanged(!m_enabled);
}

void SettingsVideoOutputPopupContent::resizeEvent(QResizeEvent* event)
{
    GlimWidget::resizeEvent(event);
    m_toggleButton->move((width() - m_toggleButton->width()) / 2, (height() - m_toggleButton->height()) / 2);
}
