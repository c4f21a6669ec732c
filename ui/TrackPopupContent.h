/*
 * Declares a widget that holds a two-state flag, a picture path for each state and the button that
 * shows it; the button toggles the flag and the signal carries the new value.
 */
#pragma once

#include "GlimWidget.h"
#include "ImagePaths.h"

class GlimButton;

// The one control of the track popup: the "Track Repeat" toggle.
class TrackPopupContent : public GlimWidget
{
    Q_OBJECT

public:
    TrackPopupContent(const sImagePathPair& images, QWidget* parent);

    virtual void setRepeat(bool repeat);
    virtual void updateButtonImage();

    QSize sizeHint() const override;
    bool repeat() const { return m_repeat; }
    GlimButton* repeatButton() const { return m_repeatButton; }

signals:
    // Emitted by the click slot, not by setRepeat.
    void repeatEnabled(bool enabled);

public slots:
    void onRepeatButtonClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_offPath;
    QString m_onPath;
    bool m_repeat = false;
    GlimButton* m_repeatButton = nullptr;
};
