#include <gtest/gtest.h>

#include <functional>

#include "MissionTest.h"
#include "input/InputManager.h"
#include "missions/DriftScoreCounter.h"

namespace tr::test {
namespace {

TEST(MissionClockTest, ShowsWholeMinutesAndSeconds) {
    struct Row {
        float seconds;
        const char* text;
    };
    const Row rows[] = {
        {90.0f, "01:30"},    // a 90 s trial at its start
        {59.5f, "00:59"},    // seconds are cut, not rounded
        {60.0f, "01:00"},    // a whole minute
        {59.999f, "00:59"},  // just under a minute
        {0.0f, "00:00"},     // run out
        {-0.01f, "00:00"},   // the last frame may overshoot; it never shows a negative clock
        {3599.0f, "59:59"},  // the largest two-digit clock
    };
    // ClockText needs no scene, so this is a plain test. For example 59.999 s gives minute 0 and
    // second 59, and 3599 s is 59 * 60 + 59.
    for (const Row& row : rows)
        EXPECT_EQ(MissionManager::ClockText(row.seconds), row.text) << row.seconds;
}

// Adds nothing to the shared scene; the separate name groups these tests apart from the message
// tests.
class MissionManagerTest : public MissionTest {};

TEST_F(MissionManagerTest, ACourseOfThreeCheckpointsCountsUpAndPaysOnceWhenTheWinPanelOpens) {
    MissionTrigger& trigger = AddTrigger(3, {0.0f, 1.0f, -200.0f});
    RideThrough(trigger);
    EXPECT_EQ(missions->State(), MissionState::Offered);
    EXPECT_TRUE(game->IsPaused);
    EXPECT_EQ(missions->missionTxt->Text(), "Test mission");
    EXPECT_EQ(missions->rewardTxt->Text(), "Reward  1500$");
    EXPECT_TRUE(screens->IsScreenActive(ScreenType::MissionInfo));

    // Read after the offer and before accepting, so a payment at acceptance, at a gate or twice at
    // the end would all show as a difference.
    const int before = Money();
    AcceptAndCountDown();
    EXPECT_TRUE(missions->inMission);
    EXPECT_EQ(missions->State(), MissionState::Running);
    EXPECT_FALSE(Shown(missions->missionsPrefabBig)) << "trigger groups hide during a mission";
    ASSERT_TRUE(trigger.spawnedLevel);
    EXPECT_EQ(missions->checkpointLabel->Text(), "0/3");
    // Gates have to be passed in order: the course starts with just its first gate active, and
    // each gate links to the next.
    PassGate(0);
    EXPECT_EQ(missions->checkpointLabel->Text(), "1/3");
    PassGate(1);
    EXPECT_EQ(missions->checkpointLabel->Text(), "2/3");
    EXPECT_EQ(Money(), before);
    PassGate(2);
    EXPECT_EQ(missions->checkpointLabel->Text(), "3/3");
    EXPECT_EQ(missions->State(), MissionState::Won);
    EXPECT_TRUE(Shown(missions->winScreen));
    // The mission reward is written with a thousands separator here, whereas the speed check test
    // expects the same sum as "1500".
    EXPECT_EQ(missions->cashRewardLabel->Text(), "1,500");
    EXPECT_EQ(Money(), before + 1500);
    EXPECT_EQ(missions->totalMissionsCompleted, 1);
    EXPECT_EQ(vehicles->unlockChecks, 1);

    // Leaving pays nothing more; the course goes, the triggers come back, the point rests.
    missions->ExitFromMission();
    // The frames let the removal of the course take effect before spawnedLevel is read.
    world.Step(2);
    EXPECT_EQ(Money(), before + 1500);
    EXPECT_FALSE(missions->inMission);
    EXPECT_FALSE(trigger.spawnedLevel);
    EXPECT_TRUE(Shown(missions->missionsPrefabBig));
    EXPECT_TRUE(trigger.coolDown);
    EXPECT_FALSE(game->IsPaused);
}

TEST_F(MissionManagerTest, DecliningClosesTheCardAndResumes) {
    MissionTrigger& trigger = AddTrigger(0, {0.0f, 1.0f, -200.0f});
    RideThrough(trigger);
    ASSERT_EQ(missions->State(), MissionState::Offered);
    missions->DeclineMission();
    EXPECT_EQ(missions->State(), MissionState::Idle);
    EXPECT_FALSE(game->IsPaused);
    EXPECT_FALSE(missions->uiMissionBox->ActiveSelf());
    EXPECT_FALSE(missions->inMission);
    EXPECT_FALSE(trigger.coolDown) << "a declined mission can be offered again at once";
}

TEST_F(MissionManagerTest, ATimeTrialRunsItsClockOnlyWhileUnpausedAndFailsAtZero) {
    MissionTrigger& trigger = AddTrigger(0, {0.0f, 1.0f, -200.0f});
    // Replaces the helper's 90 s so that the limit can be run out in a few steps; it has to be set
    // before the mission is accepted.
    trigger.seconds = 10.0f;
    RideThrough(trigger);
    missions->AcceptMission();
    world.StepSeconds(1.0f);
    EXPECT_EQ(missions->timerLabel->Text(), "00:10") << "the clock shows its limit during the countdown";
    // Together with the second above this is 5.2 s, enough for the fade and the countdown, so the
    // mission clock is running from here on.
    world.StepSeconds(4.2f);
    ASSERT_TRUE(missions->_timeMission);
    // Some of the limit may already be used by now, so the test measures a difference from this
    // reading instead of expecting exactly 10 s.
    const float started = missions->totalTime;
    world.StepSeconds(2.0f);
    const float left = missions->totalTime;
    EXPECT_NEAR(started - left, 2.0f, 0.05f) << "the clock runs in game seconds";
    game->SetPausedState(true);
    world.StepSeconds(3.0f);
    EXPECT_FLOAT_EQ(missions->totalTime, left) << "paused, the clock stands still";
    game->SetPausedState(false);
    // At most 8 s are left after the 2 s measured above, so 9 s surely carries the clock past
    // zero.
    world.StepSeconds(9.0f);
    EXPECT_EQ(missions->State(), MissionState::Failed);
    EXPECT_TRUE(Shown(missions->failScreen));
    EXPECT_TRUE(screens->IsScreenActive(ScreenType::Pause))
        << "a missed time limit fails on the pause screen";
    EXPECT_TRUE(game->IsPaused);
    EXPECT_FALSE(missions->_timeMission);
    EXPECT_EQ(missions->timerLabel->Text(), "00:00");
}

TEST_F(MissionManagerTest, RestartingBuildsTheCourseAgainAndCountsFromZero) {
    MissionTrigger& trigger = AddTrigger(0, {0.0f, 1.0f, -200.0f});
    trigger.seconds = 3.0f;
    RideThrough(trigger);
    AcceptAndCountDown();
    // Raises the count to 1/3 first; without it the 0/3 expected after the restart would prove
    // nothing.
    PassGate(0);
    // Longer than the 3 s limit, so the clock runs out with two gates still to go.
    world.StepSeconds(4.0f);
    ASSERT_EQ(missions->State(), MissionState::Failed);
    missions->RestartMission();
    // Running out of time paused the game, and the countdown needs game time, so the test resumes
    // before stepping.
    game->SetPausedState(false);
    world.StepSeconds(1.0f);
    EXPECT_EQ(missions->State(), MissionState::Countdown);
    EXPECT_EQ(missions->checkpointLabel->Text(), "0/3");
    EXPECT_FALSE(Shown(missions->failScreen));
    ASSERT_TRUE(trigger.spawnedLevel);
    // This gate was passed before the restart, so finding it active shows the course was built
    // anew.
    EXPECT_TRUE(trigger.spawnedLevel->FindChild("Checkpoint 1")->ActiveSelf()) << "a fresh course";
}

TEST_F(MissionManagerTest, ADriftMissionShortOfItsScoreFailsAtTheLastCheckpoint) {
    // One gate makes the first gate also the last, where the drift score is judged against the 500
    // set by the helper.
    MissionTrigger& trigger = AddTrigger(2, {0.0f, 1.0f, -200.0f}, 1);
    RideThrough(trigger);
    AcceptAndCountDown();
    EXPECT_EQ(missions->driftMissionScoreLabel->Text(), "0/500");
    // GetDriftScore reports a drift in progress and HideDriftScore ends it; the total is read
    // after the end. 499 of 500 puts the bar at 499 / 500 = 0.998.
    missions->GetDriftScore(499.0f);
    missions->HideDriftScore();
    EXPECT_EQ(missions->driftMissionScoreLabel->Text(), "499/500");
    EXPECT_NEAR(missions->driftUI->Value(), 0.998f, 1e-3f);
    // Read after the drift has ended, so its own bonus is already in the balance and cannot be
    // taken for a reward.
    const int before = Money();
    PassGate(0);
    EXPECT_EQ(missions->State(), MissionState::Failed);
    EXPECT_TRUE(Shown(missions->failScreen));
    EXPECT_FALSE(screens->IsScreenActive(ScreenType::Pause))
        << "a short drift course fails without changing screens";
    EXPECT_EQ(Money(), before) << "nothing is paid on failure (the drift's own bonus was paid as it ended)";
}

TEST_F(MissionManagerTest, DriftBonusesStartAboveFiftyAndDriftsDuringTheCountdownDoNotCount) {
    struct Row {
        float score;
        int paid;
        bool bonusLine;
    };
    const Row rows[] = {
        {50.0f, 0, false},  // exactly 50 pays nothing
        {51.0f, 51, true},  // 51 pays 51
        {120.0f, 120, true},
    };
    for (const Row& row : rows) {
        const int before = Money();
        missions->GetDriftScore(row.score);
        // Compares the presence of the bonus line with the row, so a line shown at exactly 50
        // fails just like one missing at 51.
        EXPECT_EQ(missions->driftScoreLabel->Text().find("Bonus") != std::string::npos, row.bonusLine)
            << row.score;
        missions->HideDriftScore();
        EXPECT_EQ(Money() - before, row.paid) << row.score;
        EXPECT_FALSE(missions->driftScoreLabel->GetObject().ActiveSelf());
        // The label must be back at its normal size once hidden, or the next drift's text would
        // start out scaled.
        EXPECT_FLOAT_EQ(missions->driftScoreLabel->GetTransform().LocalScale().x, 1.0f);
    }

    MissionTrigger& trigger = AddTrigger(2, {0.0f, 1.0f, -200.0f});
    RideThrough(trigger);
    missions->AcceptMission();
    // Past the fade but well short of the 5.2 s the start takes, so the countdown is still
    // running; the assertion on crtnStart confirms it.
    world.StepSeconds(1.5f);
    ASSERT_TRUE(missions->crtnStart);
    const int before = Money();
    missions->GetDriftScore(80.0f);
    missions->HideDriftScore();
    EXPECT_EQ(Money() - before, 80) << "the bonus is paid during the countdown";
    EXPECT_FLOAT_EQ(missions->currentDriftScore, 0.0f) << "but the drift does not count for the mission";
}

TEST_F(MissionManagerTest, TheDriftCounterCountsBrakedSlidesOnKnownGroundAndEndsTwoSecondsLater) {
    SceneObject& car = world.Create("Car");
    DriftScoreCounter& counter = car.AddComponent<DriftScoreCounter>();
    // The arguments are braking, slip and known ground. Each of these three calls breaks one
    // condition and meets the other two, so driftTime staying 0 checks them one by one.
    counter.ReportSlide(true, 2.9f, true);   // below the slip: no drift
    counter.ReportSlide(false, 6.0f, true);  // not braking
    counter.ReportSlide(true, 6.0f, false);  // on unknown ground (water)
    EXPECT_FLOAT_EQ(counter.driftTime, 0.0f);
    // One report per frame: driftTime grows by 1 for each counted report, so 60 frames give 60
    // points and not one second.
    for (int i = 0; i < 60; ++i) {
        counter.ReportSlide(true, 6.0f, true);
        world.Step();
    }
    EXPECT_FLOAT_EQ(counter.driftTime, 60.0f);
    EXPECT_TRUE(missions->driftScoreLabel->GetObject().ActiveSelf());
    const int before = Money();
    // 1.9 s is just inside the two-second linger and the further 0.2 s crosses it. The drift then
    // ends and pays 60, as that is above the 50 that pays nothing.
    world.StepSeconds(1.9f);
    EXPECT_FLOAT_EQ(counter.driftTime, 60.0f) << "the drift lingers";
    world.StepSeconds(0.2f);
    EXPECT_FLOAT_EQ(counter.driftTime, 0.0f);
    EXPECT_EQ(Money() - before, 60);
    EXPECT_TRUE(DriftScoreCounter::IsKnownGround("", 0));
    EXPECT_FALSE(DriftScoreCounter::IsKnownGround("Water", 4));
}

TEST_F(MissionManagerTest, ASpeedCheckAtExactlyTheSpeedPassesAndPaysOnceWhenClosed) {
    MissionTrigger& trigger = AddTrigger(1, {0.0f, 1.0f, -200.0f});
    // Equal to the helper's speedKph of 60, so this is the lowest speed that passes.
    vehicles->speed = 60.0f;
    // Read before the ride because the check is decided on entry, with no card to accept in
    // between.
    const int before = Money();
    RideThrough(trigger);
    EXPECT_EQ(missions->State(), MissionState::Won);
    EXPECT_TRUE(game->IsPaused);
    EXPECT_EQ(missions->speedValue->Text(), "60");
    EXPECT_EQ(missions->cashRewardLabel->Text(), "1500");
    EXPECT_TRUE(trigger.coolDown);
    EXPECT_EQ(Money(), before) << "a speed check pays when its panel closes";
    missions->CloseRewardScreen();
    EXPECT_EQ(Money(), before + 1500);
    missions->CloseRewardScreen();
    EXPECT_EQ(Money(), before + 1500) << "a second close pays nothing";
    EXPECT_FALSE(game->IsPaused);
    // Over the five seconds after which the speed panel closes; this also counts towards the
    // point's rest.
    world.StepSeconds(5.2f);
    EXPECT_FALSE(missions->speedCheckScreen->ActiveSelf());

    // Resting: the point ignores the player for 75 s of game time, at any speed.
    vehicles->speed = 200.0f;
    RideThrough(trigger);
    EXPECT_EQ(missions->State(), MissionState::Idle);
    // With the 5.2 s above and the few frames of the ride, about 65 s of the 75 s rest have gone
    // after this step, and about 75.3 s after the next 10 s.
    world.StepSeconds(60.0f);
    EXPECT_TRUE(trigger.coolDown);
    world.StepSeconds(10.0f);
    EXPECT_FALSE(trigger.coolDown);
    // The marker under the point is shown again when the rest is over.
    EXPECT_TRUE(trigger.GetObject().FindChild("LookObject")->ActiveSelf());
}

TEST_F(MissionManagerTest, AMissedSpeedCheckSlidesInTheNeededSpeedAndClosesAfterFiveSeconds) {
    MissionTrigger& trigger = AddTrigger(1, {0.0f, 1.0f, -200.0f});
    // Just under the limit: the panel cuts the value to "59". Rounding would show "60", the very
    // speed the player is told was missed.
    vehicles->speed = 59.9f;
    RideThrough(trigger);
    EXPECT_EQ(missions->speedValue->Text(), "59");
    EXPECT_TRUE(missions->_speedCheckFailed);
    EXPECT_FALSE(game->IsPaused);
    EXPECT_FLOAT_EQ(missions->failSpeedCont->Alpha(), 0.0f);
    // Halfway through the five seconds, when the 0.4 s fades have finished: the measured speed is
    // gone and the needed one is visible. The second 2.6 s makes 5.2 s, after which the panel is
    // closed.
    world.StepSeconds(2.6f);
    EXPECT_EQ(missions->needSpeed->Text(), "60");
    EXPECT_GT(missions->failSpeedCont->Alpha(), 0.9f) << "the needed speed has appeared";
    EXPECT_LT(missions->speedCont->Alpha(), 0.1f);
    EXPECT_TRUE(missions->speedCheckScreen->ActiveSelf());
    world.StepSeconds(2.6f);
    EXPECT_FALSE(missions->speedCheckScreen->ActiveSelf());
    EXPECT_FALSE(trigger.coolDown) << "a failed check reacts again at once";
    vehicles->speed = 61.0f;
    // The ride first moves the vehicle 30 m away, so the point sees a new entry although the
    // vehicle was still standing in it.
    RideThrough(trigger);
    EXPECT_EQ(missions->State(), MissionState::Won);
}

TEST_F(MissionManagerTest, OnlyTheTaggedPlayerTriggersAMissionPoint) {
    MissionTrigger& trigger = AddTrigger(0, {0.0f, 1.0f, -200.0f});
    // Built like a vehicle, with the same collider and body, and then given another tag, so the
    // tag is what differs from the player.
    SceneObject& crate = MakeVehicle("Loose Crate", {0.0f, 1.0f, -260.0f});
    crate.SetTag("Untagged");
    crate.GetTransform().SetPosition(trigger.GetTransform().Position());
    // Gives the physics step time to report the overlap; checking at once would find Idle whatever
    // the tag.
    world.Step(3);
    EXPECT_EQ(missions->State(), MissionState::Idle);
    RideThrough(trigger);
    EXPECT_EQ(missions->State(), MissionState::Offered);
}

TEST_F(MissionManagerTest, StartingStopsEveryVehicleDeadAndLeavingDuringTheCountdownStopsIt) {
    SceneObject& second = MakeVehicle("Second Vehicle", {50.0f, 1.0f, -500.0f});
    // Listed at index 1 while the active id stays 0, so the checks below cover a vehicle the
    // player is not riding.
    vehicles->vehicles.push_back(PartsOf(second));
    second.GetComponent<Rigidbody>()->SetVelocity({0.0f, 0.0f, 9.0f});
    // Velocity and drag both start away from zero, otherwise the zeros expected below would hold
    // without the mission doing anything.
    second.GetComponent<Rigidbody>()->SetDrag(0.4f);
    MissionTrigger& trigger = AddTrigger(3, {0.0f, 1.0f, -200.0f});
    RideThrough(trigger);
    missions->AcceptMission();
    world.StepSeconds(1.0f);
    EXPECT_EQ(second.GetComponent<Rigidbody>()->Velocity(), Vector3::Zero());
    EXPECT_FLOAT_EQ(second.GetComponent<Rigidbody>()->Drag(), 0.0f);
    EXPECT_NEAR((player->GetTransform().Position() - Vector3::Zero()).Magnitude(), 0.0f, 0.5f)
        << "the player starts on the course's SpawnPoint";
    ASSERT_TRUE(missions->crtnStart);
    missions->ExitFromMission();
    EXPECT_FALSE(missions->crtnStart);
    EXPECT_EQ(missions->counter->Text(), "");
    // Longer than what was left of the countdown, so a countdown still running would have started
    // the mission by now.
    world.StepSeconds(4.0f);
    EXPECT_EQ(missions->State(), MissionState::Idle) << "the stopped countdown never starts the mission";
}

// The 3-2-1-GO countdown holds the rider through the input manager's cut-scene flag; every way
// out of it lets go, so that no path leaves the player unable to ride.
TEST_F(MissionManagerTest, TheCountdownHoldsTheRiderAndEveryWayOutOfItLetsGo) {
    InputManager& input = world.Create("InputManager").AddComponent<InputManager>();
    // What the bike reads with the throttle pedal pressed (a mission start lets go of the pedals).
    auto throttle = [&input] {
        // Presses the pedal again on each call, so a reading of 0 comes from the hold and not from
        // a pedal released earlier.
        input.SetAxis(InputManager::kVerticalTouch, 1.0f);
        return input.GetAcceleration(MovementType::Both);
    };
    struct Case {
        const char* what;
        std::function<void()> leave;
        bool heldAfter;  // right after the way out
    };
    // The scene-ending case has to stay last: it destroys the mission manager that the other cases
    // need.
    const Case cases[] = {
        {"GO", [&] { world.StepSeconds(3.2f); }, false},
        {"leaving the mission", [&] { missions->ExitFromMission(); }, false},
        // The restarted mission counts down again, and holds again once its course is built.
        {"restarting the mission",
         [&] {
             missions->RestartMission();
             world.StepSeconds(1.0f);
         },
         true},
        {"the scene ending",
         [&] {
             Destroy(&missions->GetObject());
             world.Step();
         },
         false},
    };
    float east = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh mission point for each: a played one rests for 75 s.
        east += 100.0f;
        // 100 m between points is far more than their 6 m boxes, so riding into the new one does
        // not touch an earlier one.
        MissionTrigger& trigger = AddTrigger(3, {east, 1.0f, -200.0f});
        RideThrough(trigger);
        EXPECT_FLOAT_EQ(throttle(), 1.0f) << "free before the mission";
        missions->AcceptMission();
        world.StepSeconds(2.0f);  // fade, course, "2"
        ASSERT_TRUE(missions->crtnStart);
        EXPECT_TRUE(input.cutscene);
        EXPECT_FLOAT_EQ(throttle(), 0.0f) << "held during the countdown";
        c.leave();
        EXPECT_EQ(input.cutscene, c.heldAfter);
        EXPECT_FLOAT_EQ(throttle(), c.heldAfter ? 0.0f : 1.0f);
        // Ends what the case left going: the running mission after GO, or the restarted countdown.
        // After the scene has ended there is no instance, hence the check.
        if (MissionManager::Instance) missions->ExitFromMission();
        EXPECT_FALSE(input.cutscene);
    }
}

TEST_F(MissionManagerTest, TheReturnButtonGoesToTheLastCheckpointOrTheStartBeforeTheFirst) {
    MissionTrigger& trigger = AddTrigger(3, {0.0f, 1.0f, -200.0f});
    RideThrough(trigger);
    AcceptAndCountDown();
    // 30 m to the side of the course, clear of the 8 m wide gates, so the move itself counts no
    // checkpoint.
    MoveTo({30.0f, 1.0f, 5.0f});
    missions->MovePlayerToCheckpoint();
    // Compares x alone, which is enough to tell the start line at 0 from the 30 m the vehicle was
    // moved aside.
    EXPECT_NEAR(player->GetTransform().Position().x, 0.0f, 1e-3f) << "before the first gate: the start";
    PassGate(0);
    MoveTo({30.0f, 1.0f, 5.0f});
    missions->MovePlayerToCheckpoint();
    EXPECT_NEAR((player->GetTransform().Position() - GatePosition(0)).Magnitude(), 0.0f, 1e-3f);
}

}  // namespace
}  // namespace tr::test
