#pragma once

#include "CommandMessage.h"
#include "GlimWidget.h"
#include "ImagePaths.h"
#include "Stopwatch.h"

#include <QPoint>

#include <cstdint>

class CommandProcessor;
class QDropEvent;
class QPixmap;
class QTimer;

// The drop target for deleting clips, timeline segments and tracks. Its lid
// swings open while a deletable drag hovers over it; a drop sends the
// matching delete command. Any other drag is refused.
class TrashBinPanel : public GlimWidget
{
    Q_OBJECT

public:
    static constexpr std::uint32_t LidAnimationMs = 300;
    static constexpr int LidTickMs = 30;
    static constexpr float LidOpenAngle = -45.0f;

    TrashBinPanel(const sImagePathPair& images, QWidget* parent);
    ~TrashBinPanel() override;

    void setOpacity(float opacity) override;
    virtual void setLidOpen(bool open, bool immediate);
    virtual void setLidAngle(float degrees);
    virtual void applyLidAnimation();
    virtual void handleDrop(QDropEvent* event);
    virtual void dropClips(QDropEvent* event, CommandMessage* message);
    virtual void dropSegments(QDropEvent* event, CommandMessage* message);
    virtual void dropTracks(QDropEvent* event, CommandMessage* message);

    // Where delete commands go; the engine's command processor when unset.
    void setCommandProcessor(CommandProcessor* processor) { m_commandProcessor = processor; }
    // The lid animation reads time through this clock (tests step it).
    void setStopwatchClock(Stopwatch::Clock clock);

    float lidAngle() const { return m_lidAngle; }
    std::uint32_t lidElapsed() const { return m_lidElapsed; }
    bool isLidOpening() const { return m_lidOpening; }
    bool isLidTimerRunning() const;
    QPoint binPosition() const { return m_binPosition; }

public slots:
    void onLidTimer();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    using Reader = bool (CommandMessage::*)(CommandMessage::sIdList&) const;
    using Builder = CommandMessage* (*)(const CommandMessage::sIdList&);
    void dropIds(QDropEvent* event, CommandMessage* message, Reader read, Builder build);
    CommandProcessor* commandProcessor() const;

    float m_opacity = 1.0f;
    QPixmap* m_binImage = nullptr;
    QPixmap* m_lidImage = nullptr;
    QPoint m_binPosition;
    QTimer* m_lidTimer;
    Stopwatch m_lidStopwatch;
    std::uint32_t m_lidElapsed = 0;
    float m_lidAngle = 0.0f;
    bool m_lidOpening = false;
    QPixmap* m_background = nullptr;
    CommandProcessor* m_commandProcessor = nullptr;
};
