/*
 * Checks a registry that gives out small numeric identifiers for pointers and keeps its entries in
 * a list order of its own. Freed identifiers go into a queue and are handed out again, oldest
 * first, before new numbers; the highest one is the exception, as freeing it just steps the
 * counter back. Position in the list and identifier are separate things, and reordering changes
 * the first without touching the second. The fixture owns the items, so the registry holds plain
 * pointers to them.
 */
#include "IdRegistry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace {

using testing::ElementsAre;

struct Item
{
    int tag;
};

class IdRegistryTest : public testing::Test
{
protected:
    // Adds n fresh items; returns their identifiers.
    std::vector<std::uint32_t> addItems(int n)
    {
        std::vector<std::uint32_t> ids;
        // All items are created first and registered in a second loop, which starts at the first
        // new one: with 5 items after adding 2, at index 3. The tags simply count up.
        for (int i = 0; i < n; ++i) {
            items.push_back(Item{int(items.size())});
        }
        for (std::size_t i = items.size() - std::size_t(n); i < items.size(); ++i)
            ids.push_back(registry.add(&items[i]));
        return ids;
    }

    // Identifiers in list order, which after reuse or reordering is not the numeric order.
    std::vector<std::uint32_t> order() const
    {
        std::vector<std::uint32_t> ids;
        for (const auto& entry : registry)
            ids.push_back(entry.first);
        return ids;
    }

    // Declared before the registry and so destroyed after it; the pointers it holds do not outlive
    // the items.
    std::deque<Item> items; // stable addresses
    IdRegistry<Item> registry;
};

TEST_F(IdRegistryTest, FreshRegistryCountsUpFromZeroAndFindsByIdentifier)
{
    EXPECT_THAT(addItems(3), ElementsAre(0u, 1u, 2u));
    EXPECT_EQ(3u, registry.size());

    bool found = false;
    EXPECT_EQ(&items[1], registry.find(1, &found));
    EXPECT_TRUE(found);
    EXPECT_EQ(nullptr, registry.find(7, &found));
    EXPECT_FALSE(found);
    EXPECT_EQ(&items[2], registry.find(2));
    // at() takes a list position. Here it matches the identifier because nothing has been removed
    // or reordered yet.
    EXPECT_EQ(2u, registry.at(2).first);
    EXPECT_EQ(&items[2], registry.at(2).second);
}

TEST_F(IdRegistryTest, IdentifierFreedFromTheMiddleIsReusedAtTheEndOfTheList)
{
    addItems(3);
    EXPECT_EQ(&items[1], registry.remove(1));
    EXPECT_EQ(nullptr, registry.find(1));
    EXPECT_THAT(order(), ElementsAre(0u, 2u));

    items.push_back(Item{99});
    // The freed 1 is given out again, but the new entry goes to the end and does not fill the old
    // gap.
    EXPECT_EQ(1u, registry.add(&items.back()));
    EXPECT_THAT(order(), ElementsAre(0u, 2u, 1u));
    EXPECT_EQ(&items.back(), registry.find(1));
}

TEST_F(IdRegistryTest, IdentifierFreedFromTheTopIsNotQueued)
{
    addItems(3);
    // 2 is the highest identifier, so the counter goes back to 2 and the next add takes it from
    // there.
    registry.remove(2);
    EXPECT_THAT(addItems(1), ElementsAre(2u));
    // Nothing was queued, so the next is a new number.
    EXPECT_THAT(addItems(1), ElementsAre(3u));
}

TEST_F(IdRegistryTest, QueuedIdentifiersAreReusedOldestFirstThenNewNumbers)
{
    addItems(4);
    registry.remove(0);
    registry.remove(1);
    // 0 and 1 come from the queue in the order they were freed, then the counter continues at 4.
    EXPECT_THAT(addItems(3), ElementsAre(0u, 1u, 4u));
    EXPECT_THAT(order(), ElementsAre(2u, 3u, 0u, 1u, 4u));
}

TEST_F(IdRegistryTest, EmptiedRegistryStillHandsOutQueuedIdentifiersWithoutDuplicates)
{
    addItems(3);
    registry.remove(0); // queued
    registry.remove(1); // queued
    registry.remove(2); // top: not queued
    EXPECT_EQ(0u, registry.size());
    // The queue holds 0 and 1 and the counter stands at 2. Had it gone back to 0 with the registry
    // empty, 0 and 1 would be given out twice.
    EXPECT_THAT(addItems(4), ElementsAre(0u, 1u, 2u, 3u));
}

TEST_F(IdRegistryTest, ClearForgetsTheQueue)
{
    addItems(4);
    registry.remove(1);
    registry.remove(2);
    registry.clear();
    EXPECT_EQ(0u, registry.size());
    EXPECT_EQ(nullptr, registry.find(0));
    // Numbering starts again at 0; the freed 1 and 2 do not come first.
    EXPECT_THAT(addItems(2), ElementsAre(0u, 1u));
}

TEST_F(IdRegistryTest, RemovingAnAbsentIdentifierChangesNothing)
{
    addItems(3);
    registry.remove(1);
    EXPECT_EQ(nullptr, registry.remove(1));
    EXPECT_EQ(nullptr, registry.remove(42));
    EXPECT_THAT(order(), ElementsAre(0u, 2u));
    // 1 was queued only once.
    EXPECT_THAT(addItems(2), ElementsAre(1u, 3u));
}

TEST_F(IdRegistryTest, RemoveAtUsesListPositionAndTheSameQueueRule)
{
    addItems(3);
    ASSERT_TRUE(registry.reorder({2, 0, 1}));
    // size() is one past the last position: nothing is removed and null comes back.
    EXPECT_EQ(nullptr, registry.removeAt(registry.size()));
    EXPECT_EQ(3u, registry.size());

    EXPECT_EQ(&items[0], registry.removeAt(1)); // identifier 0: queued
    EXPECT_THAT(order(), ElementsAre(2u, 1u));
    EXPECT_EQ(&items[2], registry.removeAt(0)); // identifier 2: the top, not queued
    EXPECT_THAT(order(), ElementsAre(1u));
    // The queued 0 comes first, then 2 from the counter that was stepped back.
    EXPECT_THAT(addItems(2), ElementsAre(0u, 2u));
}

TEST_F(IdRegistryTest, ReorderAcceptsOnlyAPermutation)
{
    // An empty list is a valid order for an empty registry, though it is refused once there are
    // entries.
    EXPECT_TRUE(registry.reorder({}));

    addItems(3);
    registry.remove(1);
    const std::vector<std::vector<std::uint32_t>> rejected = {
        {0},          // missing
        {0, 2, 5},    // unknown instead of present
        {0, 2, 1},    // freed identifier
        {2, 0, 2},    // extra
        {2, 2},       // repeated
        {},           // empty
    };
    for (const auto& ids : rejected) {
        EXPECT_FALSE(registry.reorder(ids)) << testing::PrintToString(ids);
        // A refused order must leave the list as it was, not half rearranged.
        EXPECT_THAT(order(), ElementsAre(0u, 2u));
    }

    EXPECT_TRUE(registry.reorder({2, 0}));
    EXPECT_THAT(order(), ElementsAre(2u, 0u));
    EXPECT_EQ(&items[2], registry.at(0).second);
    // Lookup and the queue are untouched.
    EXPECT_EQ(&items[0], registry.find(0));
    // Identifier 1 was freed before the reordering and is still the next to be reused.
    EXPECT_THAT(addItems(1), ElementsAre(1u));
}

} // namespace
