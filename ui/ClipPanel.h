/*
 * Swaps the clip list and the recording controls by sliding one row of pages past a narrow column.
 * notify() picks the page, showPage() starts the slide, and the public slots are the timer and
 * button handlers. Start, target and progress of the slide are shared between them, and
 * slideOffset() turns these three into a position.
 */
#pragma once

#include "GlimWidget.h"
#include "ImagePaths.h"
#include "NotificationClient.h"
#include "Stopwatch.h"

#include <QPixmap>

class ClipRecordOptions;
class ClipScrollPanel;
class CommandMessage;
class QTimer;

// The column beside the stage: the clip list at rest, and the recording
// controls, which slide in while a take is armed.
class ClipPanel : public GlimWidget, public NotificationClient
{
    Q_OBJECT

public:
    static constexpr int PanelWidth = 80;
    static constexpr int SlideTickMs = 20;
    static constexpr std::uint32_t SlideMs = 500;
    // Share of a page's width over which it fades out: 0.75 of 80 px is 60 px.
    static constexpr float FadeDistance = 0.75f;
    // The page numbers index m_pages, whose order is also the left-to-right order on screen.
    static constexpr unsigned PageRecordOptions = 0;
    static constexpr unsigned PageClipList = 1;
    static constexpr unsigned PageCount = 2;
    static const QColor BackgroundLeft;
    static const QColor BackgroundRight;

    explicit ClipPanel(QWidget* parent = nullptr);
    ~ClipPanel() override;

    void setOpacity(float opacity) override;
    void notify(const NotificationManager::NotificationMap& notifications) override;

    virtual void setImages(const sClipPanelImages& images);
    virtual void releaseResources();
    virtual void startRecording();
    virtual void stopRecording(bool keep);
    // An immediate change skips the timer and lays the pages out at their final place at once.
    virtual void showPage(unsigned index, bool immediate);
    virtual void layoutPages();
    virtual int slideOffset() const;

    // Every command goes out here (tests capture them).
    virtual void sendCommand(CommandMessage* message);

    // The slide reads time through this clock (tests step it).
    void setStopwatchClock(const Stopwatch::Clock& clock);

    ClipScrollPanel* clipList() const { return m_clipList; }
    ClipRecordOptions* recordOptions() const { return m_recordOptions; }
    QTimer* slideTimer() const { return m_slideTimer; }
    QTimer* progressTimer() const { return m_progressTimer; }
    std::uint32_t slideProgress() const { return m_slideProgress; }
    static int progressInterval() { return s_progressInterval; }

public slots:
    void onUpdateWidgetActivation();
    void onRecordButtonClicked();
    void onCancelButtonClicked();
    void onEditProgressUpdate();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Stopwatch m_stopwatch;
    QTimer* m_slideTimer = nullptr;
    QTimer* m_progressTimer = nullptr;
    ClipScrollPanel* m_clipList = nullptr;
    ClipRecordOptions* m_recordOptions = nullptr;
    GlimWidget* m_pages[PageCount] = {};
    // Owned here and rebuilt on resize; null after releaseResources(), which paintEvent() allows
    // for.
    QPixmap* m_background = nullptr;
    int m_slideStart = 0;
    int m_slideTarget = 0;
    // Milliseconds into the slide. Starting at SlideMs means at rest, so the first showPage() that
    // slides begins at 0.
    std::uint32_t m_slideProgress = SlideMs;
    float m_opacity = 1.0f;

    static int s_progressInterval;
};
