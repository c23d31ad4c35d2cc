#include "platform/physics/ColliderList.h"

#include <gtest/gtest.h>

#include <vector>

namespace tr {
namespace {

struct Item {
    int id = 0;
    int slot = -1;
};

using List = ColliderList<Item, &Item::slot>;

std::vector<int> Ids(const List& list) {
    std::vector<int> ids;
    list.ForEach([&](Item& item) { ids.push_back(item.id); });
    return ids;
}

// Removing keeps the others in the order they were added, through the squeezes that drop the
// holes, and each item's slot keeps pointing at its own entry (a stale slot would remove another).
TEST(ColliderList, RemovalKeepsOrderAndSlotsThroughSqueezes) {
    std::vector<Item> items(200);
    List list;
    for (int i = 0; i < 200; ++i) {
        items[i].id = i;
        list.Add(items[i]);
    }
    std::vector<int> expected;
    for (int i = 0; i < 200; ++i) {
        if (i % 3 == 0) {
            expected.push_back(i);
        } else {
            list.Remove(items[i]);
        }
    }
    EXPECT_EQ(Ids(list), expected);
    // After the squeezes, removing by slot still takes out exactly the item asked for.
    list.Remove(items[99]);
    list.Remove(items[99]);
    std::erase(expected, 99);
    EXPECT_EQ(Ids(list), expected);
    EXPECT_FALSE(list.Contains(items[99]));
    // Re-adding goes to the end, as a removed-then-added collider always did.
    list.Add(items[99]);
    list.Add(items[99]);
    expected.push_back(99);
    EXPECT_EQ(Ids(list), expected);

    std::vector<int> snapshot;
    for (Item* item : list.Snapshot())
        snapshot.push_back(item->id);
    EXPECT_EQ(snapshot, expected);

    list.Clear();
    EXPECT_TRUE(list.Empty());
    for (const Item& item : items)
        EXPECT_EQ(item.slot, -1);
}

}  // namespace
}  // namespace tr
