#pragma once

#include "GlimUtils.h"
#include "GlimWidget.h"
#include "NotificationManager.h"
#include "PluginManagerClient.h"
#include "Stopwatch.h"
#include "TouchPadClient.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstddef>

class ClipPanel;
class ConfirmPopup;
class EffectPanel;
class GradientPanel;
class NewClipPanel;
class PlaybackPanel;
class ProgressBar;
class QFileDialog;
class QImage;
class QPixmap;
class QTimer;
class ResizeHandle;
class SettingsDropPopups;
class SettingsPanel;
class SliderPanel;
class TimelinePanel;
class TouchPadPanel;
class TrashBinPanel;
class WindowBar;

// The program's only top-level window: frameless, it creates the engine,
// hosts every panel around the stage and lays them out by fixed rules,
// turns the panels' signals into commands, polls the remote-control inputs
// and schedules the notification flush. At start it plays the intro, which
// also loads the plug-ins.
class MainWindow : public GlimWidget,
                   public TouchPadClient,
                   public PluginManagerClient,
                   public NotificationManager::Scheduler
{
    Q_OBJECT

public:
    static constexpr int IntroPhaseCount = 15;
    static constexpr int IntroOver = 15;
    static constexpr int IntroTickMs = 20;
    static constexpr int LogoCanvasSide = 256;
    static constexpr int ReflectionHeight = 128;
    static constexpr int IntroWindowSide = 400;
    static constexpr int MinimumWidth = 600;
    static constexpr int MinimumHeight = 500;
    static constexpr int BoxHeight = 60;
    static constexpr int TimelineHeight = 244;
    // The confirmation popup's kind while a confirmed action runs.
    static constexpr int ConfirmBusy = 4;
    // Phase durations in milliseconds, by phase.
    static const int IntroPhaseMs[IntroPhaseCount];

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    virtual void advanceIntro(int elapsedMs);
    virtual void introReset(float p);
    virtual void introPhase0(float p);
    virtual void introPhase1(float p);
    virtual void introPhase2(float p);
    virtual void introPhase3(float p);
    virtual void introPhase4(float p);
    virtual void introPhase5(float p);
    virtual void introPhase6(float p);
    virtual void introPhase7(float p);
    virtual void introPhase8(float p);
    virtual void introPhase9(float p);
    virtual void introPhase10(float p);
    virtual void introPhase11(float p);
    virtual void introPhase12(float p);
    virtual void introPhase13(float p);
    virtual void introPhase14(float p);
    virtual void updateReflection();
    virtual bool isIntroRunning() const;
    virtual void progressBarPosition(QPoint& position);
    virtual void windowBarRect(QRect& rect);
    virtual void trashBinRect(QRect& rect);
    virtual void newClipRect(QRect& rect);
    virtual void playbackRect(QRect& rect);
    virtual void settingsRect(QRect& rect);
    virtual void timelineRect(QRect& rect);
    virtual void clipPanelRect(QRect& rect);
    virtual void sliderPanelRect(QRect& rect);
    virtual void gradientPanelRect(QRect& rect);
    virtual void effectPanelRect(QRect& rect);
    virtual void stageRect(QRect& rect);
    virtual bool confirm(int kind);

    // TouchPadClient: the plug-ins' textures and viewports live on the stage.
    void viewport(int& width, int& height, float& extentX, float& extentY) override;
    void overlayViewport(int& width, int& height, float& extentX, float& extentY) override;
    unsigned int bindPixmapTexture(const QPixmap& pixmap, unsigned int target, int format) override;
    unsigned int bindImageTexture(const QImage& image, unsigned int target, int format) override;
    void deleteTexture(unsigned int texture) override;

    void onLoadProgress(float fraction) override;
    void schedule() override;

    // The clock the intro measures its steps with (tests step it by hand).
    void setIntroClock(const Stopwatch::Clock& clock);

    int phase() const { return m_phase; }
    int phaseElapsed() const { return m_phaseElapsed; }
    float logoOffset() const { return m_logoOffset; }
    float glow() const { return m_glow; }
    bool isMaximizedToArea() const { return m_maximized; }
    bool isFlushPending() const { return m_flushPending; }
    ProgressBar* progressBar() const { return m_progressBar; }
    PlaybackPanel* playbackPanel() const { return m_playbackPanel; }
    NewClipPanel* newClipPanel() const { return m_newClipPanel; }
    TrashBinPanel* trashBinPanel() const { return m_trashBinPanel; }
    SettingsPanel* settingsPanel() const { return m_settingsPanel; }
    TimelinePanel* timelinePanel() const { return m_timelinePanel; }
    ClipPanel* clipPanel() const { return m_clipPanel; }
    SliderPanel* sliderPanel() const { return m_sliderPanel; }
    GradientPanel* gradientPanel() const { return m_gradientPanel; }
    EffectPanel* effectPanel() const { return m_effectPanel; }
    TouchPadPanel* touchPadPanel() const { return m_touchPadPanel; }
    WindowBar* windowBar() const { return m_windowBar; }
    ResizeHandle* resizeHandle() const { return m_resizeHandle; }
    QFileDialog* fileDialog() const { return m_fileDialog; }
    ConfirmPopup* confirmPopup() const { return m_confirmPopup; }
    QTimer* animationTimer() const { return m_animationTimer; }
    QTimer* rigInputTimer() const { return m_rigInputTimer; }
    QTimer* oscInputTimer() const { return m_oscInputTimer; }
    bool hasIntroPictures() const { return m_logoImage != nullptr; }

public slots:
    void onTimer();
    void onMinimizeClicked();
    void onMaximizeClicked();
    void onQuitClicked();
    void onResizeBy(const QSize& delta);
    void onSliderValueChanged(EnumSliders slider, float value);
    void onGradientStartColorChanged(const GlimUtils::sARGB& color);
    void onGradientEndColorChanged(const GlimUtils::sARGB& color);
    void onEffectPanelLoadPercentChanged(float percent);
    void onEffectPanelItemSelected(size_t index);
    void onEffectPanelItemDeselected(size_t index);
    void onNotificationFlush();
    void onSettingsTouchPadModeChanged(unsigned char mode);
    void onSettingsVideoOutputChanged(bool enabled);
    void onSettingsNewShow();
    void onSettingsOpenShow();
    void onSettingsSaveShow();
    void onConfirmFinished(bool confirmed);
    void onOutputManagerFlush();
    void onOSCManagerFlush();

protected:
    // Edits still pending in the patch editor become the show's patch before
    // the show is closed, replaced or saved.
    virtual void applyPendingEdits();
    // Runs the show-file dialog; true when the operator accepted it, with
    // the first file chosen (empty when there is none).
    virtual bool runFileDialog(QString& path);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createPanels();
    void unsubscribePanels();
    // Once per run: at the accepted close, or at destruction without one.
    void storeSettings();
    // The accepted close ends the program's event loop itself.
    static void endEventLoop();
    void showPanel(QWidget* panel, float opacity);
    void deleteIntroPictures();
    static void sendCommand(class CommandMessage* message);

    ProgressBar* m_progressBar = nullptr;
    PlaybackPanel* m_playbackPanel = nullptr;
    NewClipPanel* m_newClipPanel = nullptr;
    TrashBinPanel* m_trashBinPanel = nullptr;
    SettingsPanel* m_settingsPanel = nullptr;
    TimelinePanel* m_timelinePanel = nullptr;
    ClipPanel* m_clipPanel = nullptr;
    SliderPanel* m_sliderPanel = nullptr;
    GradientPanel* m_gradientPanel = nullptr;
    EffectPanel* m_effectPanel = nullptr;
    TouchPadPanel* m_touchPadPanel = nullptr;
    WindowBar* m_windowBar = nullptr;
    ResizeHandle* m_resizeHandle = nullptr;
    QImage* m_logoImage = nullptr;
    QImage* m_reflectionImage = nullptr;
    QPixmap* m_dirtPixmap = nullptr;
    QPixmap* m_logoPixmap = nullptr;
    QPixmap* m_logoGlowPixmap = nullptr;
    float m_logoOffset = 0.0f;
    float m_glow = 0.0f;
    QTimer* m_animationTimer = nullptr;
    QTimer* m_rigInputTimer = nullptr;
    QTimer* m_oscInputTimer = nullptr;
    Stopwatch m_introStopwatch;
    int m_phaseElapsed = 0;
    QPoint m_dragPosition;
    bool m_maximized = false;
    int m_phase = -1;
    bool m_flushPending = false;
    bool m_settingsStored = false;
    QFileDialog* m_fileDialog = nullptr;
    ConfirmPopup* m_confirmPopup = nullptr;
    // The settings panel opens the timeline's clip and track popups through it.
    SettingsDropPopups* m_settingsDropPopups = nullptr;
};
