/*
 * Runs coroutines on a Host component and checks when each kind of wait resumes, what ends a
 * routine early, and how nesting and exceptions behave. StartRoutine runs the body at once up to
 * its first wait; from then on world.Step advances the frames, and the tests count or journal what
 * happened. The routines write to the test's locals by reference, so those locals must still exist
 * whenever a routine can resume.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "fixtures/TestWorld.h"
#include "platform/core/Time.h"

namespace tr {
namespace {

using test::TestWorld;

// A component whose routines the tests write inline.
class Host : public Component {
public:
    std::vector<std::string> journal;
    void LateUpdate() override { journal.push_back("LateUpdate"); }
};

// Has no end of its own, so it stays in the engine's count until something stops it. The counter
// runs one ahead of the frames stepped: one for the start, then one for each frame.
Routine CountFrames(int& counter) {
    for (;;) {
        ++counter;
        co_await WaitFrame();
    }
}

TEST(Routines, GameSecondsStandStillAtTimeScaleZeroRealSecondsDoNot) {
    TestWorld world;  // 60 frames a second
    Host& host = world.Create("host").AddComponent<Host>();
    bool gameDone = false, realDone = false;
    // A coroutine lambda reaches its captures through the closure object, so the closure needs a
    // name and must live past the last resume. A temporary closure would be gone by the time the
    // wait ends.
    auto game = [&]() -> Routine {
        co_await WaitSeconds(0.5f);
        gameDone = true;
    };
    auto real = [&]() -> Routine {
        co_await WaitRealSeconds(0.5f);
        realDone = true;
    };
    Time::SetTimeScale(0.0f);
    host.StartRoutine(game());
    host.StartRoutine(real());
    // Sixty frames make one real second, twice the wait, while game time has not moved at all.
    world.Step(60);
    EXPECT_FALSE(gameDone);
    EXPECT_TRUE(realDone);

    Time::SetTimeScale(1.0f);
    // Half a second is 30 frames: 29 fall short and 31 are past it, which leaves a frame of room
    // for rounding in the summed frame times.
    world.Step(29);
    EXPECT_FALSE(gameDone);
    world.Step(2);
    EXPECT_TRUE(gameDone);
}

TEST(Routines, EndOfFrameResumesAfterTheSameFramesLateUpdate) {
    TestWorld world;
    Host& host = world.Create("host").AddComponent<Host>();
    // Uses up frame 1, so the Starter's first frame is frame 2.
    world.Step();
    host.journal.clear();
    auto routine = [&]() -> Routine {
        host.journal.push_back("started");
        co_await WaitEndOfFrame();
        host.journal.push_back("end of frame " + std::to_string(Time::FrameCount()));
    };
    class Starter : public Component {
    public:
        Starter(Host& host, std::function<Routine()> make) : host_(&host), make_(std::move(make)) {}
        void Update() override {
            // Starting from Update puts the beginning of the wait inside a frame, ahead of that
            // frame's LateUpdate.
            if (!done_) host_->StartRoutine(make_());
            done_ = true;
        }

    private:
        Host* host_;
        // Keeps the closure alive in the component, since the routine still reads its captures
        // after the wait.
        std::function<Routine()> make_;
        bool done_ = false;
    };
    world.Create("starter").AddComponent<Starter>(host, routine);
    world.Step(2);
    // The starter wakes in frame 2 and runs its Update in frame 2 as well.
    EXPECT_EQ(host.journal,
              (std::vector<std::string>{"started", "LateUpdate", "end of frame 2", "LateUpdate"}));
}

TEST(Routines, WaitFrameResumesNextFrameAndFramesCount) {
    TestWorld world;
    Host& host = world.Create("host").AddComponent<Host>();
    int counter = 0;
    host.StartRoutine(CountFrames(counter));
    EXPECT_EQ(counter, 1);  // ran up to its first wait at once
    world.Step(3);
    EXPECT_EQ(counter, 4);

    std::int64_t resumedAt = -1;
    auto routine = [&]() -> Routine {
        co_await WaitFrames(5);
        resumedAt = Time::FrameCount();
    };
    // Three frames have run by now, so the five-frame wait ends in frame 8; the other five of the
    // ten steps must not change the result.
    std::int64_t startedAt = Time::FrameCount();
    host.StartRoutine(routine());
    world.Step(10);
    EXPECT_EQ(resumedAt, startedAt + 5);
}

TEST(Routines, RoutinesStopWhenTheirComponentIsDisabledDeactivatedOrDestroyed) {
    enum class Ending { Disable, Deactivate, Destroy, StopRoutine };
    for (Ending ending : {Ending::Disable, Ending::Deactivate, Ending::Destroy, Ending::StopRoutine}) {
        SCOPED_TRACE(static_cast<int>(ending));
        TestWorld world;
        SceneObject& object = world.Create("host");
        Host& host = object.AddComponent<Host>();
        int counter = 0;
        RoutineHandle handle = host.StartRoutine(CountFrames(counter));
        world.Step(2);
        // One count from the start and two from the steps.
        ASSERT_EQ(counter, 3);
        switch (ending) {
            case Ending::Disable:
                host.SetEnabled(false);
                break;
            case Ending::Deactivate:
                object.SetActive(false);
                break;
            case Ending::Destroy:
                Destroy(&object);
                break;
            case Ending::StopRoutine:
                host.StopRoutine(handle);
                break;
        }
        world.Step();  // a destroyed component's routine may still run in its last frame
        int after = counter;
        world.Step(3);
        EXPECT_EQ(counter, after);
        // A stopped routine must also leave the engine's list, not merely stay suspended in it.
        EXPECT_EQ(world.GetEngine().Routines().Count(), 0u);
        if (ending == Ending::Disable) {
            host.SetEnabled(true);  // enabling again does not bring the routine back
            world.Step(2);
            EXPECT_EQ(counter, after);
        }
    }
}

TEST(Routines, NestedRoutinesRunToTheirEndBeforeTheCallerGoesOn) {
    TestWorld world;
    Host& host = world.Create("host").AddComponent<Host>();
    std::vector<std::string> order;
    auto inner = [&]() -> Routine {
        order.push_back("inner start");
        co_await WaitFrames(2);
        order.push_back("inner end");
    };
    auto outer = [&]() -> Routine {
        order.push_back("outer start");
        co_await inner();
        order.push_back("outer end");
    };
    host.StartRoutine(outer());
    world.Step(1);
    EXPECT_EQ(order, (std::vector<std::string>{"outer start", "inner start"}));
    // This step completes inner's two-frame wait, and outer goes on within the same step, with no
    // frame lost between them.
    world.Step(1);
    EXPECT_EQ(order, (std::vector<std::string>{"outer start", "inner start", "inner end", "outer end"}));
    EXPECT_EQ(world.GetEngine().Routines().Count(), 0u);
}

TEST(Routines, ExceptionsAreLoggedAndEndOnlyThatRoutine) {
    TestWorld world;
    Host& host = world.Create("host").AddComponent<Host>();
    auto failing = [&]() -> Routine {
        co_await WaitFrame();
        throw std::runtime_error("chain snapped");
    };
    // The exception passes from the inner routine through this one, yet is logged once for each
    // StartRoutine call, which makes two entries in all.
    auto nestedFailing = [&]() -> Routine { co_await failing(); };
    int counter = 0;
    host.StartRoutine(failing());
    host.StartRoutine(nestedFailing());
    host.StartRoutine(CountFrames(counter));
    world.Step(3);
    EXPECT_EQ(world.CountLog(LogSeverity::Exception, "chain snapped"), 2);
    EXPECT_EQ(counter, 4);
    EXPECT_EQ(world.GetEngine().Routines().Count(), 1u);
}

TEST(Routines, WaitUntilAndFixedStep) {
    TestWorld::Options options;
    options.frameDelta = 0.04f;  // two fixed steps of 0.02 s each frame
    TestWorld world(options);
    Host& host = world.Create("host").AddComponent<Host>();
    bool gate = false;
    int passed = 0, fixedSteps = 0;
    auto waiter = [&]() -> Routine {
        // Reads the gate by reference, so the change made between two steps is seen the next time
        // the condition is tested.
        co_await WaitUntil([&] { return gate; });
        ++passed;
        co_await WaitUntil([] { return true; });  // already true: no wait
        ++passed;
    };
    auto fixed = [&]() -> Routine {
        for (;;) {
            co_await WaitFixedStep();
            ++fixedSteps;
        }
    };
    host.StartRoutine(waiter());
    host.StartRoutine(fixed());
    world.Step(3);
    EXPECT_EQ(passed, 0);
    // Three frames of two fixed steps each. The start adds nothing, because the loop waits before
    // it counts.
    EXPECT_EQ(fixedSteps, 6);
    gate = true;
    world.Step();
    EXPECT_EQ(passed, 2);
}

TEST(Routines, ARoutineMayStopItself) {
    TestWorld world;
    Host& host = world.Create("host").AddComponent<Host>();
    // Captured by reference and filled in only when StartRoutine returns. That works because the
    // body waits a frame before it reads the handle.
    RoutineHandle self;
    int ran = 0;
    auto routine = [&]() -> Routine {
        for (;;) {
            co_await WaitFrame();
            ++ran;
            // Called while the body is still running: the loop goes round to its next wait and
            // must not come back from it, so the count stays at 1 over four steps.
            host.StopRoutine(self);
        }
    };
    self = host.StartRoutine(routine());
    world.Step(4);
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(world.GetEngine().Routines().IsRunning(self));
}

}  // namespace
}  // namespace tr

namespace tr {
namespace {

// Guards the written-down way around g++ 12's double destruction of lambda captures inside a
// co_await expression: a named predicate that owns a shared object.
TEST(Routines, WaitUntilWithANamedPredicateThatOwnsItsState) {
    test::TestWorld world;
    Host& host = world.Create("host").AddComponent<Host>();
    auto flag = std::make_shared<bool>(false);
    bool finished = false;
    // The pointer comes in as a parameter, which is copied into the coroutine's own frame and
    // released with it. A captured pointer would stay in the closure and keep the count up after
    // the routine ended.
    auto routine = [&finished](std::shared_ptr<bool> shared) -> Routine {
        auto done = [shared] { return *shared; };
        co_await WaitUntil(done);
        finished = true;
    };
    host.StartRoutine(routine(flag));
    world.Step(2);
    EXPECT_FALSE(finished);
    *flag = true;
    world.Step();
    EXPECT_TRUE(finished);
    EXPECT_EQ(flag.use_count(), 1);  // the routine let go of its copies
}

}  // namespace
}  // namespace tr
