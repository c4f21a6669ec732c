#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <queue>
#include <set>
#include <vector>

class NotificationClient;

// Collects change notifications from the engine's objects and hands them, in
// one batch per burst, to every subscribed client on the GUI thread. Posts made
// while a batch is being delivered go to the other of two buffers, so a client
// may post from inside notify() without disturbing the delivery in progress.
// GUI thread only.
class NotificationManager
{
public:
    enum EnumNotification : std::uint16_t
    {
        RecordingArmed = 0,
        RecordingStarted = 1,
        RecordingStopped = 2,
        ClipAdded = 3,
        ClipDeleted = 4,
        ClipChanged = 5,
        TrackAdded = 6,
        TrackDeleted = 7,
        TrackChanged = 8,
        TracksReordered = 9,
        RepeatChanged = 10,
        SegmentAdded = 11,
        SegmentDeleted = 12,
        SegmentChanged = 13,
        PlayStateChanged = 14,
        Seeked = 15,
        SliderChanged = 16,
        StartColorChanged = 17,
        EndColorChanged = 18,
        PatchChanged = 19,
        VideoOutputChanged = 20,
        FxChanged = 21,
        EffectChanged = 22,
        TimelineScaleChanged = 23,
        InputSettingsChanged = 24,
        OffscreenSizeChanged = 25
    };

    using ValueList = std::vector<std::uint32_t>;
    // Code -> the values posted with it in posting order; null when the code was
    // posted without values. Valid only during NotificationClient::notify.
    using NotificationMap = std::map<std::uint16_t, std::unique_ptr<ValueList>>;

    // Arranges for flush() to be called soon on the GUI thread, at most once per burst.
    class Scheduler
    {
    public:
        virtual ~Scheduler() = default;
        virtual void schedule() = 0;
    };

    NotificationManager();
    virtual ~NotificationManager();

    NotificationManager(const NotificationManager&) = delete;
    NotificationManager& operator=(const NotificationManager&) = delete;

    // Without values.
    void post(std::uint16_t code);
    void post(std::uint16_t code, std::nullptr_t);
    // One value, copied. A null value counts as a post without values.
    void post(std::uint16_t code, const std::uint32_t* value);
    // A whole list, which the manager takes over; null means no values.
    void post(std::uint16_t code, std::unique_ptr<ValueList> values);

    // Called from inside notify(), the flush runs as soon as the delivery in progress ends,
    // before the outer flush returns.
    void flush();

    // A subscription takes effect at the start of the next flush. A client
    // that unsubscribes is not called again, not even later in a delivery in
    // progress.
    void subscribe(NotificationClient* client);
    void unsubscribe(NotificationClient* client);

    void setScheduler(Scheduler* scheduler);

    bool isModified() const;
    void clearModified();

    // Drops the scheduler, the clients, queued registrations and everything
    // posted; later posts are kept but never delivered.
    void shutdown();

protected:
    struct sRegistration
    {
        bool add;
        NotificationClient* client;
    };

    virtual void queueRegistration(bool add, NotificationClient* client);
    virtual void clearBuffer(std::uint8_t index);
    virtual void swapBuffers();
    virtual void applyRegistrations();
    virtual void onFirstPost(std::uint16_t code);

private:
    static constexpr int BufferCount = 2;

    NotificationMap& collecting();
    void scheduleFlush();
    void markIfModifying(std::uint16_t code);
    void deliverOnce();

    Scheduler* m_scheduler;
    std::set<NotificationClient*> m_clients;
    std::queue<sRegistration> m_registrations;
    NotificationMap m_buffers[BufferCount];
    std::uint8_t m_collectIndex;
    std::uint8_t m_dispatchIndex;
    bool m_modified;
    bool m_delivering;
    bool m_flushRequested;
};

// Whether the code was posted in this delivery.
bool hasNotification(const NotificationManager::NotificationMap& map, std::uint16_t code);
