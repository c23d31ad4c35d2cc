/*
 * Covers an event whose handlers edit its own list, a queue that carries work from other threads
 * to the main thread, and seeded random streams. The queue is static, so its test clears it and
 * binds the current thread before posting anything.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Random.h"

namespace tr {
namespace {

TEST(Event, HandlersRunInOrderAndMayChangeTheListDuringARaise) {
    Event<int> event;
    std::vector<std::string> calls;
    // Declared before the first handler because that handler captures it by reference; it receives
    // the real token before the first raise.
    EventToken second = 0;
    event.Add([&](int v) {
        calls.push_back("first " + std::to_string(v));
        event.Remove(second);                                                      // not run in this raise
        event.Add([&](int w) { calls.push_back("added " + std::to_string(w)); });  // next raise
    });
    second = event.Add([&](int) { calls.push_back("second"); });
    event.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1"}));
    // False because the first handler already removed it during the raise.
    EXPECT_FALSE(event.Remove(second));
    calls.clear();
    event.Raise(2);
    // The second raise adds yet another handler, but that one waits for a third raise, so "added
    // 2" appears once.
    EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "added 2"}));
}

TEST(MainThreadQueue, ActionsPostedFromWorkersRunInPostOrderOnDrain) {
    MainThreadQueue::Clear();
    MainThreadQueue::BindMainThread();
    std::vector<int> ran;
    std::vector<bool> onMain;
    std::thread worker([&] {
        EXPECT_FALSE(MainThreadQueue::IsMainThread());
        for (int i = 0; i < 100; ++i) {
            // The index is copied into each action, while the vectors are captured by reference.
            // They need no lock because the actions run later, on the draining thread.
            MainThreadQueue::Post([&, i] {
                ran.push_back(i);
                onMain.push_back(MainThreadQueue::IsMainThread());
            });
        }
    });
    worker.join();
    EXPECT_TRUE(ran.empty());
    // An action posted while draining waits for the next drain.
    MainThreadQueue::Post([&] { MainThreadQueue::Post([&] { ran.push_back(-1); }); });
    // The count is the worker's 100 actions plus the outer one posted here; the inner action is
    // left for the second drain.
    EXPECT_EQ(MainThreadQueue::Drain(), 101);
    ASSERT_EQ(ran.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(ran[i], i);
    EXPECT_EQ(std::count(onMain.begin(), onMain.end(), true), 100);
    EXPECT_EQ(MainThreadQueue::Drain(), 1);
    EXPECT_EQ(ran.back(), -1);
}

TEST(Random, SameSeedSameSequenceAndRangesHold) {
    RandomStream a(42), b(42);
    for (int i = 0; i < 1000; ++i) {
        int value = a.Range(3, 7);
        EXPECT_EQ(value, b.Range(3, 7));
        EXPECT_GE(value, 3);
        EXPECT_LT(value, 7);
        float f = a.Range(-1.0f, 1.0f);
        // The result is dropped, but the draw keeps b in step with a for the next round.
        b.Range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
    }
    // Integer ranges exclude the upper end, so 3 to 7 yields 3 to 6. With nothing to choose from,
    // or with reversed bounds, the lower argument comes back.
    EXPECT_EQ(a.Range(5, 5), 5);  // empty range
    EXPECT_EQ(a.Range(5, 2), 5);
}

}  // namespace
}  // namespace tr
