/*
 * Drives a NotificationManager by hand and compares what reaches its clients. Posts gather in the
 * manager under their code, with or without values, and flush hands the batch to the subscribed
 * clients as one map. The fixture's scheduler counts requests and does nothing else, so a delivery
 * happens just where a test calls flush. Subscriptions wait for a flush too, which is why several
 * tests flush once before the part they check. Clients record each map first and then run a hook,
 * through which tests post, flush, subscribe, unsubscribe or shut down in the middle of a
 * delivery.
 */
#include "NotificationClient.h"
#include "NotificationManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace {

using Values = std::vector<std::uint32_t>;
// A delivered map, copied: nullopt where the code came without values.
using Snapshot = std::map<std::uint16_t, std::optional<Values>>;

class RecordingClient : public NotificationClient
{
public:
    void notify(const NotificationManager::NotificationMap& map) override
    {
        // The map refers to its values through pointers, so they are copied here; the record must
        // stay readable after the delivery.
        Snapshot s;
        for (const auto& entry : map)
            s[entry.first] = entry.second ? std::optional<Values>(*entry.second) : std::nullopt;
        // Stored before the hook runs, so a hook that looks at deliveries.size() already counts
        // the current delivery, and a nested flush cannot put its record first.
        deliveries.push_back(s);
        if (onNotify)
            onNotify(map);
    }

    std::vector<Snapshot> deliveries;
    std::function<void(const NotificationManager::NotificationMap&)> onNotify;
};

class CountingScheduler : public NotificationManager::Scheduler
{
public:
    void schedule() override { ++calls; }
    int calls = 0;
};

// Builds the owned list for the post overload that takes one over.
std::unique_ptr<Values> list(Values v)
{
    return std::make_unique<Values>(std::move(v));
}

class NotificationManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        manager.setScheduler(&scheduler);
        manager.subscribe(&a);
        manager.subscribe(&b);
    }

    // The pointer is to this function's own parameter, which is gone on return, so the manager has
    // to take the value during the call.
    void post(std::uint16_t code, std::uint32_t value) { manager.post(code, &value); }

    NotificationManager manager;
    CountingScheduler scheduler;
    RecordingClient a;
    RecordingClient b;
};

TEST_F(NotificationManagerTest, BurstIsCoalescedPerCodeAndDeliveredOnceToEveryClient)
{
    post(NotificationManager::ClipAdded, 1);
    post(NotificationManager::SliderChanged, 0);
    post(NotificationManager::ClipAdded, 2);
    manager.post(NotificationManager::PlayStateChanged);
    manager.post(NotificationManager::PlayStateChanged);
    // Scheduling is not coalesced: five posts make five requests, although they fill only three
    // codes.
    EXPECT_EQ(5, scheduler.calls);

    manager.flush();
    const Snapshot expected = {{NotificationManager::ClipAdded, Values{1, 2}},
                               {NotificationManager::PlayStateChanged, std::nullopt},
                               {NotificationManager::SliderChanged, Values{0}}};
    ASSERT_EQ(1u, a.deliveries.size());
    ASSERT_EQ(1u, b.deliveries.size());
    EXPECT_EQ(expected, a.deliveries[0]);
    EXPECT_EQ(expected, b.deliveries[0]);

    // Delivered buffers are emptied: a flush with nothing posted still calls everyone, with nothing.
    manager.flush();
    ASSERT_EQ(2u, a.deliveries.size());
    EXPECT_TRUE(a.deliveries[1].empty());
    EXPECT_TRUE(b.deliveries[1].empty());
}

// Each case runs its posts in one cycle on the same manager, then looks at the single entry they
// left for the code.
TEST_F(NotificationManagerTest, ValuesAndValuelessPostsOfOneCodeCombine)
{
    const std::uint16_t code = NotificationManager::ClipChanged;
    const struct
    {
        const char* name;
        std::function<void(NotificationManager&)> posts;
        std::optional<Values> expected;
    } cases[] = {
        {"ids then no values keeps the ids",
         [&](NotificationManager& m) { m.post(code, list({4, 5})); m.post(code); },
         Values{4, 5}},
        {"no values then ids stores the ids",
         [&](NotificationManager& m) { m.post(code, nullptr); m.post(code, list({7})); },
         Values{7}},
        {"no values then one value starts a list",
         [&](NotificationManager& m) { m.post(code); std::uint32_t v = 9; m.post(code, &v); },
         Values{9}},
        {"lists append in posting order",
         [&](NotificationManager& m) {
             m.post(code, list({1}));
             std::uint32_t v = 2;
             m.post(code, &v);
             m.post(code, list({3, 4}));
         },
         Values{1, 2, 3, 4}},
        {"a null value and a null list are posts without values",
         [&](NotificationManager& m) {
             m.post(code, static_cast<const std::uint32_t*>(nullptr));
             // A bare nullptr would choose the pointer overload, so the empty list is spelled out
             // to reach the other one.
             m.post(code, std::unique_ptr<Values>());
         },
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both size checks below count from zero, so the previous case's delivery has to go.
        a.deliveries.clear();
        c.posts(manager);
        manager.flush();
        ASSERT_EQ(1u, a.deliveries.size());
        ASSERT_EQ(1u, a.deliveries[0].count(code));
        EXPECT_EQ(c.expected, a.deliveries[0].at(code));
    }
}

TEST_F(NotificationManagerTest, ModifiedFlagIsSetByExactlyTheShowChangingCodes)
{
    EXPECT_FALSE(manager.isModified());
    for (std::uint16_t code = 0; code <= NotificationManager::OffscreenSizeChanged; ++code) {
        SCOPED_TRACE(code);
        // Clips (3-5), tracks (6-9), repeat (10), segments (11-13) and the
        // patch (19) are saved in a show; nothing else marks it.
        const std::set<std::uint16_t> showChanging = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 19};
        const bool marks = showChanging.count(code) == 1;
        // The flag stays up until cleared: without this, code 14 would still show the mark left by
        // code 13.
        manager.clearModified();
        manager.post(code);
        EXPECT_EQ(marks, manager.isModified());
        // The flag outlives the delivery; only clearModified resets it.
        manager.flush();
        EXPECT_EQ(marks, manager.isModified());
    }
    post(NotificationManager::SegmentChanged, 3);
    // This post is still waiting for a flush, and clearing the flag works all the same.
    manager.clearModified();
    EXPECT_FALSE(manager.isModified());
}

// A save path may clear the flag before the flush: a change posted after that,
// in the same cycle, must mark the show again even when its code was already
// posted in the cycle.
TEST_F(NotificationManagerTest, ModifyingPostAfterClearModifiedInTheSameCycleMarksAgain)
{
    const struct
    {
        const char* how;
        std::function<void()> repost;
    } cases[] = {
        {"with a value", [&] { post(NotificationManager::ClipChanged, 9); }},
        {"with a list", [&] { manager.post(NotificationManager::ClipChanged, list({9, 10})); }},
        {"without values", [&] { manager.post(NotificationManager::ClipChanged); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Puts the code into the current cycle, so the repost meets an existing entry instead of
        // making a new one.
        post(NotificationManager::ClipChanged, 1);
        manager.clearModified();
        c.repost();
        EXPECT_TRUE(manager.isModified());
        // Ends the cycle and lowers the flag, so the next case starts with no pending entry and no
        // mark.
        manager.flush();
        manager.clearModified();
    }
}

TEST_F(NotificationManagerTest, RegistrationsTakeEffectAtTheNextFlush)
{
    RecordingClient late;
    // The first delivery is already recorded when this runs, so the size is 1 then and 2 on the
    // next flush: the late client is subscribed once, in the middle of a delivery.
    a.onNotify = [&](const NotificationManager::NotificationMap&) {
        if (a.deliveries.size() == 1)
            manager.subscribe(&late);
    };
    manager.flush();
    EXPECT_TRUE(late.deliveries.empty());
    manager.flush();
    EXPECT_EQ(1u, late.deliveries.size());

    // Unsubscribed before a flush: that flush no longer calls it.
    manager.unsubscribe(&b);
    // The count is taken after the unsubscribe, and the flush that follows must not raise it,
    // while client a goes on to its third delivery.
    const std::size_t before = b.deliveries.size();
    manager.flush();
    EXPECT_EQ(before, b.deliveries.size());
    EXPECT_EQ(3u, a.deliveries.size());
}

// A panel deleted by another panel's handler unsubscribes from its destructor:
// the rest of that delivery must not call it any more.
TEST_F(NotificationManagerTest, ClientDeletedDuringADeliveryIsNotCalledAgain)
{
    // Ties the subscription to the object's lifetime, so resetting its owner inside a handler
    // unsubscribes it in the middle of the delivery.
    struct OwnedClient : RecordingClient
    {
        explicit OwnedClient(NotificationManager& m) : manager(m) { manager.subscribe(this); }
        ~OwnedClient() override { manager.unsubscribe(this); }
        NotificationManager& manager;
    };
    auto first = std::make_unique<OwnedClient>(manager);
    auto second = std::make_unique<OwnedClient>(manager);
    // Registers both clients, which were only queued by their constructors. Without this flush the
    // next one would not test removal of a registered client.
    manager.flush();
    // The set calls clients in address order: the earlier one deletes the later one.
    OwnedClient* killer = std::less<OwnedClient*>()(first.get(), second.get()) ? first.get() : second.get();
    // A reference to the owning pointer, not to the object: the hook can delete through it, and
    // the check below can see that it is empty.
    std::unique_ptr<OwnedClient>& victim = killer == first.get() ? second : first;
    killer->onNotify = [&](const NotificationManager::NotificationMap&) { victim.reset(); };
    manager.flush();
    // One delivery from the registering flush and one from the flush in which it deleted the other
    // client.
    EXPECT_EQ(2u, killer->deliveries.size());
    EXPECT_EQ(nullptr, victim);

    // Unsubscribed (not deleted) during a delivery: a client already called
    // keeps its call, one still waiting is not called; neither comes back.
    killer->onNotify = nullptr;
    // std::less gives a total order even for pointers to unrelated objects, which the plain
    // operator does not promise.
    RecordingClient* lower = std::less<RecordingClient*>()(&a, &b) ? &a : &b;
    RecordingClient* higher = lower == &a ? &b : &a;
    const struct
    {
        RecordingClient* leaving;
        RecordingClient* remover;
        // How many calls the leaving client gets from the flush that removes it: 1 if the lower
        // one leaves, as its turn is over, and 0 if the higher one leaves, as its turn has not
        // come.
        std::size_t callsNow;
    } cases[] = {
        {lower, higher, 1},
        {higher, lower, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.leaving == lower ? "already called" : "still waiting");
        c.remover->onNotify = [&](const NotificationManager::NotificationMap&) { manager.unsubscribe(c.leaving); };
        const std::size_t before = c.leaving->deliveries.size();
        manager.flush();
        EXPECT_EQ(before + c.callsNow, c.leaving->deliveries.size());
        // With the hook gone, the second flush shows only whether the removed client has stayed
        // away.
        c.remover->onNotify = nullptr;
        manager.flush();
        EXPECT_EQ(before + c.callsNow, c.leaving->deliveries.size());
        // Subscribed again and flushed, so that both clients are registered when the next case
        // begins.
        manager.subscribe(c.leaving);
        manager.flush();
    }
}

TEST_F(NotificationManagerTest, UnsubscribeThenSubscribeInOneCycleKeepsTheClient)
{
    RecordingClient c;
    manager.subscribe(&c);
    // Makes c a registered client first, so the unsubscribe in the hook removes a real
    // registration and the subscribe after it must win.
    manager.flush();
    a.onNotify = [&](const NotificationManager::NotificationMap&) {
        manager.unsubscribe(&c);
        manager.subscribe(&c);
    };
    manager.flush();
    a.onNotify = nullptr;
    // Counted only now, because whether c was still called in the delivery before depends on the
    // address order of a and c. The next flush has to reach it either way.
    const std::size_t before = c.deliveries.size();
    manager.flush();
    EXPECT_EQ(before + 1, c.deliveries.size());
}

TEST_F(NotificationManagerTest, PostFromInsideNotifyGoesToTheNextDelivery)
{
    a.onNotify = [&](const NotificationManager::NotificationMap& map) {
        // The condition keeps the hook from posting forever: the second delivery holds only
        // SliderChanged, so nothing follows it.
        if (hasNotification(map, NotificationManager::Seeked))
            post(NotificationManager::SliderChanged, 2);
    };
    manager.post(NotificationManager::Seeked);
    // Taken after the Seeked post, so the difference is the one request made from inside the
    // handler.
    const int scheduledBefore = scheduler.calls;
    manager.flush();
    EXPECT_EQ(scheduledBefore + 1, scheduler.calls);
    ASSERT_EQ(1u, b.deliveries.size());
    EXPECT_EQ((Snapshot{{NotificationManager::Seeked, std::nullopt}}), b.deliveries[0]);

    manager.flush();
    ASSERT_EQ(2u, b.deliveries.size());
    EXPECT_EQ((Snapshot{{NotificationManager::SliderChanged, Values{2}}}), b.deliveries[1]);
}

TEST_F(NotificationManagerTest, FlushFromInsideNotifyDeliversEachBatchOnceAndInOrder)
{
    bool flushedInside = false;
    a.onNotify = [&](const NotificationManager::NotificationMap&) {
        // Client a is called again for the second batch; without this guard it would post and
        // flush once more and a third batch would follow.
        if (flushedInside)
            return;
        flushedInside = true;
        post(NotificationManager::SliderChanged, 2);
        // This nested flush does not deliver on the spot. ClipChanged is posted after it and still
        // arrives together with SliderChanged, so the outer flush sends the second batch once the
        // first has reached everyone.
        manager.flush();
        post(NotificationManager::ClipChanged, 3);
    };
    b.onNotify = [&](const NotificationManager::NotificationMap& map) {
        if (hasNotification(map, NotificationManager::ClipAdded))
            post(NotificationManager::TrackAdded, 4);
    };
    post(NotificationManager::ClipAdded, 1);
    manager.flush();

    // Whichever of a and b the set calls first, both see the first batch before the second,
    // and everything posted during the first delivery arrives in the second.
    const std::vector<Snapshot> expected = {
        {{NotificationManager::ClipAdded, Values{1}}},
        {{NotificationManager::ClipChanged, Values{3}},
         {NotificationManager::TrackAdded, Values{4}},
         {NotificationManager::SliderChanged, Values{2}}},
    };
    EXPECT_EQ(expected, a.deliveries);
    EXPECT_EQ(expected, b.deliveries);

    // Nothing is left over to be delivered a second time.
    manager.flush();
    ASSERT_EQ(3u, a.deliveries.size());
    EXPECT_TRUE(a.deliveries[2].empty());
    EXPECT_TRUE(b.deliveries[2].empty());
}

TEST_F(NotificationManagerTest, ShutdownFromInsideNotifyEndsTheDelivery)
{
    a.onNotify = [&](const NotificationManager::NotificationMap&) { manager.shutdown(); };
    // Both clients get the same hook because the address order decides which is called first.
    // Whichever it is, the two counts add up to 1.
    b.onNotify = a.onNotify;
    post(NotificationManager::ClipAdded, 1);
    manager.flush();
    // The first client called shuts down; the other one is no longer a client.
    EXPECT_EQ(1u, a.deliveries.size() + b.deliveries.size());
}

TEST_F(NotificationManagerTest, NothingIsScheduledWithoutAScheduler)
{
    // The fixture's manager has a scheduler, so this test uses one of its own that never gets any.
    NotificationManager bare;
    RecordingClient client;
    bare.subscribe(&client);
    bare.post(NotificationManager::FxChanged);
    EXPECT_TRUE(client.deliveries.empty());
    bare.flush();
    ASSERT_EQ(1u, client.deliveries.size());
    EXPECT_EQ((Snapshot{{NotificationManager::FxChanged, std::nullopt}}), client.deliveries[0]);
}

// Leaves one of each kind behind before the shutdown: registered clients, a client still queued
// and a post not yet delivered.
TEST_F(NotificationManagerTest, ShutdownDropsSchedulerClientsQueueAndPosts)
{
    manager.flush(); // a and b are now registered
    RecordingClient queued;
    manager.subscribe(&queued);
    post(NotificationManager::ClipAdded, 1);
    const int scheduledBefore = scheduler.calls;

    manager.shutdown();
    // A post after the shutdown is accepted but asks no scheduler for a flush.
    post(NotificationManager::ClipDeleted, 1);
    EXPECT_EQ(scheduledBefore, scheduler.calls);
    manager.flush();
    // The single delivery is the one from the first flush; the flush after the shutdown reached
    // nobody.
    EXPECT_EQ(1u, a.deliveries.size());
    EXPECT_EQ(1u, b.deliveries.size());
    EXPECT_TRUE(queued.deliveries.empty());
}

} // namespace
