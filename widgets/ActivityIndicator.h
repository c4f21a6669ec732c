#pragma once

#include "GlimWidget.h"
#include "ImagePaths.h"

#include <QPixmap>

class QTimer;

// The external-control lamp: lit while input keeps changing things, dark for
// a moment at every report so a stream of reports flickers, and dark again
// once no report came for InactivityMs.
class ActivityIndicator : public GlimWidget
{
    Q_OBJECT

public:
    static constexpr int InactivityMs = 100;
    static constexpr int FlickerMs = 10;

    ActivityIndicator(const sImagePathPair& images, QWidget* parent);

    virtual void blink();

    bool isOn() const { return m_on; }
    bool isActive() const { return m_active; }

public slots:
    void onInactivityTimer();
    void onBlink();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_on = false;
    bool m_active = false;
    bool m_blinkRequested = false;
    QTimer* m_inactivityTimer;
    QPixmap m_onImage;
    QPixmap m_offImage;
};
