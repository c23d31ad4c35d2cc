#include <gtest/gtest.h>

#include "fixtures/TestWorld.h"
#include "platform/core/Screen.h"
#include "platform/sdk/DesktopNativeHelper.h"
#include "platform/sdk/SdkWorker.h"

namespace tr {
namespace {

struct RecordingRumble : RumbleSink {
    struct Pulse {
        float low, high;
        int ms;
    };
    std::vector<Pulse> pulses;
    bool Rumble(float low, float high, int ms) override {
        pulses.push_back({low, high, ms});
        return true;
    }
};

TEST(DesktopNativeHelperTest, HapticsAndVibrationBecomeRumble) {
    DesktopNativeHelper helper;
    // The default has no pad: nothing happens, nothing breaks.
    helper.VibrationDoHapticFeedback(1);
    helper.VibrationDoVibrate(100, 255);

    auto rumble = std::make_shared<RecordingRumble>();
    helper.SetRumbleSink(rumble);
    helper.VibrationDoHapticFeedback(1);
    helper.VibrationDoVibrate(250, 51);
    helper.VibrationDoVibrate(1'000'000, 255);
    helper.VibrationStopVibrate();
    ASSERT_EQ(rumble->pulses.size(), 4u);
    EXPECT_EQ(rumble->pulses[0].ms, DesktopNativeHelper::kHapticMilliseconds);
    EXPECT_FLOAT_EQ(rumble->pulses[1].low, 0.2f);
    EXPECT_EQ(rumble->pulses[1].ms, 250);
    EXPECT_EQ(rumble->pulses[2].ms, DesktopNativeHelper::kMaxRumbleMilliseconds);
    EXPECT_FLOAT_EQ(rumble->pulses[2].high, 1.0f);
    EXPECT_EQ(rumble->pulses[3].ms, 0);
}

TEST(DesktopNativeHelperTest, DensityIsTheDisplaysAndNoSiblingGamesAreInstalled) {
    test::TestWorld world;  // puts the screen back when the test ends
    DesktopNativeHelper helper;
    for (auto [dpi, density] :
         std::vector<std::pair<float, int>>{{96.0f, 96}, {110.5f, 110}, {111.5f, 112}, {0.0f, 0}}) {
        Screen::SetDpi(dpi);
        EXPECT_EQ(helper.SystemInfoGetDensity(), density) << dpi;
    }
    EXPECT_EQ(helper.AppInfoGetPackageList("com.quokka."), "");
    EXPECT_TRUE(helper.Connect());
    EXPECT_GT(helper.SystemInfoGetTotalMemory(), 0);
    EXPECT_GT(helper.SystemInfoGetUsedMemory(), 0);
    EXPECT_GT(helper.SystemInfoGetMillisecondsSinceBoot(), 0);
    EXPECT_GT(helper.AppInfoGetInstallTimestamp(), 0);
}

TEST(DesktopNativeHelperTest, ToastsGoToTheSinkAndExpire) {
    DesktopNativeHelper helper;
    ToastQueue* queue = helper.DefaultToasts();
    ASSERT_NE(queue, nullptr);
    helper.ToastsShow("Fuel low", 5);
    auto visible = queue->Visible(0.0);
    ASSERT_EQ(visible.size(), 1u);
    EXPECT_EQ(visible[0].text, "Fuel low");
    const double expiry = visible[0].expiresAt;
    EXPECT_EQ(queue->Visible(expiry - 0.001).size(), 1u);
    EXPECT_TRUE(queue->Visible(expiry).empty());
    helper.ToastsShow("a", 5);
    helper.ToastsHide();
    EXPECT_TRUE(queue->Visible(0.0).empty());
}

TEST(ToastQueueTest, SameTextReplacesOldestGoesFirstAndLongTextIsCut) {
    ToastQueue queue;
    queue.Show("one", 10.0f);
    queue.Show("two", 10.0f);
    queue.Show("one", 10.0f);
    auto visible = queue.Visible(0.0);
    ASSERT_EQ(visible.size(), 2u);
    EXPECT_EQ(visible[0].text, "two");
    EXPECT_EQ(visible[1].text, "one");
    for (const char* text : {"a", "b", "c", "d"})
        queue.Show(text, 10.0f);
    visible = queue.Visible(0.0);
    ASSERT_EQ(visible.size(), ToastQueue::kMaxVisible);
    EXPECT_EQ(visible[0].text, "b");

    std::string longText(ToastQueue::kMaxTextBytes - 1, 'x');
    longText += "\xC3\xA9\xC3\xA9";  // the cut must not split a character
    queue.Hide();
    queue.Show(longText, 1.0f);
    EXPECT_EQ(queue.Visible(0.0).at(0).text, std::string(ToastQueue::kMaxTextBytes - 1, 'x'));
    queue.Show("nan", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(queue.Visible(0.0).size(), 1u);
}

TEST(SdkWorkerTest, RunsTasksByDueTimeOnItsOwnThreadAndDropsTheRestOnStop) {
    std::mutex mutex;
    std::condition_variable done;
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    {
        SdkWorker worker;
        auto add = [&](int n) {
            return [&, n] {
                std::lock_guard lock(mutex);
                order.push_back(n);
                threads.push_back(std::this_thread::get_id());
                done.notify_all();
            };
        };
        worker.Post(0.05, add(3));
        worker.Post(0.0, add(1));
        worker.Post(0.0, add(2));
        worker.Post(3600.0, add(99));
        std::unique_lock lock(mutex);
        ASSERT_TRUE(done.wait_for(lock, std::chrono::seconds(30), [&] { return order.size() == 3; }));
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    for (auto id : threads)
        EXPECT_NE(id, std::this_thread::get_id());
}

TEST(SdkWorkerTest, PostingWhileTheWorkerWaitsForALaterTaskIsSafe) {
    std::mutex mutex;
    std::condition_variable done;
    int count = 0;
    SdkWorker worker;
    worker.Post(3600.0, [] {});
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // let the worker fall asleep on it
    // note: the list grows (and moves) while the worker sleeps on the far task's due time.
    for (int i = 0; i < 500; ++i) {
        worker.Post(0.0, [&] {
            std::lock_guard lock(mutex);
            ++count;
            done.notify_all();
        });
    }
    std::unique_lock lock(mutex);
    EXPECT_TRUE(done.wait_for(lock, std::chrono::seconds(30), [&] { return count == 500; }));
}

// On the stepped clock a task runs when the frame loop moves the clock past its due time, and
// the advance returns only once it (and what it posted for the same moment) has run, so the
// answers of a fixed-step run land on the same frames every time.
TEST(SdkWorkerTest, OnTheSteppedClockTasksRunWhenTheClockIsAdvancedPastThem) {
    test::TestWorld world;  // puts the wall clock back when it goes
    SdkWorker::UseSteppedClock(true);
    const double start = SdkWorker::SteppedNow();
    std::mutex mutex;
    std::vector<int> ran;
    auto add = [&](int n) {
        return [&, n] {
            std::lock_guard lock(mutex);
            ran.push_back(n);
        };
    };
    SdkWorker worker;
    SdkWorker other;
    worker.Post(0.5, add(2));
    worker.Post(0.25, [&] {
        add(1)();
        other.Post(0.0, add(10));  // a follow-up on another worker, due at once
    });
    worker.Post(3600.0, add(99));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    {
        std::lock_guard lock(mutex);
        EXPECT_TRUE(ran.empty()) << "nothing runs before the clock moves";
    }
    SdkWorker::AdvanceSteppedClock(start + 0.25);
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(ran, (std::vector<int>{1, 10}))
            << "the due task and its follow-up, before the advance returns";
    }
    SdkWorker::AdvanceSteppedClock(start + 0.1);  // the clock never goes back
    SdkWorker::AdvanceSteppedClock(start + 1.0);
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(ran, (std::vector<int>{1, 10, 2}));
    }
    // A task posted during a frame, due at once, waits for the next advance (run at once, its
    // answer would reach this frame or the next as the threads race).
    worker.Post(0.0, add(4));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(ran, (std::vector<int>{1, 10, 2})) << "a task posted between advances waits for the next";
    }
    SdkWorker::AdvanceSteppedClock(SdkWorker::SteppedNow());
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(ran, (std::vector<int>{1, 10, 2, 4}));
    }
    SdkWorker::UseSteppedClock(false);
    worker.Post(0.0, add(3));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::lock_guard lock(mutex);
    EXPECT_EQ(ran.back(), 3) << "back on the wall clock a task due now runs by itself";
}

}  // namespace
}  // namespace tr
