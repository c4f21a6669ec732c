#pragma once

#include "GlimWidget.h"
#include "ImagePaths.h"
#include "NotificationClient.h"

class CommandMessage;
class CommandProcessor;
class GlimButton;
class QPixmap;

// Play or pause (never both) beside rewind. The buttons send their timeline
// commands straight to the engine; which of play and pause shows follows the
// engine's play state, so playback started elsewhere switches it too.
class PlaybackPanel : public GlimWidget, public NotificationClient
{
    Q_OBJECT

public:
    enum EnumPlayState
    {
        Paused = 0,
        Playing = 1
    };

    PlaybackPanel(const sImagePathTriple& images, QWidget* parent);
    ~PlaybackPanel() override;

    void setOpacity(float opacity) override;
    virtual void setPlayState(int state);
    virtual void updateButtons();

    void notify(const NotificationManager::NotificationMap& notifications) override;

    // Where the commands go; the engine's command processor when unset.
    void setCommandProcessor(CommandProcessor* processor) { m_commandProcessor = processor; }

    int playState() const { return m_playState; }
    float opacity() const { return m_opacity; }
    GlimButton* playButton() const { return m_playButton; }
    GlimButton* pauseButton() const { return m_pauseButton; }
    GlimButton* rewindButton() const { return m_rewindButton; }

public slots:
    void onPlayButtonClicked();
    void onPauseButtonClicked();
    void onRewindButtonClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void send(CommandMessage* message);

    int m_playState = Paused;
    QPixmap* m_background = nullptr;
    GlimButton* m_playButton = nullptr;
    GlimButton* m_pauseButton = nullptr;
    GlimButton* m_rewindButton = nullptr;
    float m_opacity = 1.0f;
    CommandProcessor* m_commandProcessor = nullptr;
};
