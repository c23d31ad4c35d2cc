// Every mission kind of both generated maps played through as a player would: ride into the
// point, accept, wait out the countdown, pass the gates in order (or not), with a stand-in for the
// player's vehicle that is moved by hand. Each run records the money before and after in
// mission-runs-map<N>.json in the test's working folder.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "content/world/MapGenerator.h"
#include "content/world/MapSceneBuilder.h"
#include "missions/MissionTest.h"

namespace tr::test {
namespace {

using Json = nlohmann::json;

class MissionRun : public MissionTest, public ::testing::WithParamInterface<int> {
protected:
    MissionRun() {
        const MapBlueprint blueprint =
            MapGenerator::Generate(GetParam(), MapGenerator::DefaultSeed(GetParam()));
        map = MapSceneBuilder::Build(world.GetScene(), blueprint);
        missions->missionsPrefabBig = map.MissionGroup;
        missions->missionPrefabMega.Reset();
        world.Step();
    }
    ~MissionRun() override {
        std::ofstream("mission-runs-map" + std::to_string(GetParam()) + ".json") << runs.dump(2) << "\n";
    }

    /// The first mission point of `kind` on the map.
    MissionTrigger* PointOf(int kind) {
        for (MissionTrigger* trigger : map.MissionGroup->GetComponentsInChildren<MissionTrigger>())
            if (trigger->missionType == kind && !trigger->coolDown) return trigger;
        return nullptr;
    }
    void Enter(const MissionTrigger& trigger) {
        const Transform& at = trigger.GetTransform();
        MoveTo(at.Position() - at.Forward() * 25.0f + Vector3{0.0f, 1.0f, 0.0f});
        MoveTo(at.Position() + Vector3{0.0f, 1.0f, 0.0f});
    }
    /// Passes the active gates of the running course in order, `count` of them (all when -1).
    int PassGates(const MissionTrigger& trigger, int count = -1) {
        int passed = 0;
        for (int c = 1; count < 0 || passed < count; ++c) {
            SceneObject* gate = trigger.spawnedLevel
                                    ? trigger.spawnedLevel->FindChild("Checkpoint " + std::to_string(c))
                                    : nullptr;
            if (!gate || !gate->ActiveSelf()) break;
            const Transform& at = gate->GetTransform();
            MoveTo(at.Position() - at.Forward() * 6.0f);
            MoveTo(at.Position());
            ++passed;
            if (missions->State() != MissionState::Running) break;
        }
        return passed;
    }
    void Record(const MissionTrigger& trigger, const char* outcome, int before) {
        runs.push_back({{"map", GetParam()},
                        {"kind", MissionTrigger::KindName(trigger.missionType)},
                        {"name", trigger.missionName},
                        {"outcome", outcome},
                        {"state", MissionManager::StateName(missions->State())},
                        {"money_before", before},
                        {"money_after", Money()},
                        {"reward", trigger.moneyMission}});
    }
    /// Closes the result panel as its button does and returns to free riding.
    void Leave() {
        missions->ExitFromMission();
        world.Step(2);
    }

    MapSceneBuilder::BuiltMap map;
    Json runs = Json::array();
};

TEST_P(MissionRun, EveryKindIsWonOnceAndFailedOnce) {
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(MissionTrigger::KindName(kind));
        MissionTrigger* win = PointOf(kind);
        ASSERT_NE(win, nullptr);
        MissionTrigger& trigger = *win;
        int before = Money();
        if (kind == 1) {
            vehicles->speed = static_cast<float>(trigger.speedKph) + 5.0f;
            Enter(trigger);
            ASSERT_EQ(missions->State(), MissionState::Won);
            missions->CloseRewardScreen();
        } else {
            Enter(trigger);
            ASSERT_EQ(missions->State(), MissionState::Offered);
            AcceptAndCountDown();
            ASSERT_EQ(missions->State(), MissionState::Running);
            if (kind == 2) {
                missions->GetDriftScore(trigger.driftScore + 1.0f);
                missions->HideDriftScore();  // pays its own bonus too
            }
            EXPECT_EQ(PassGates(trigger), trigger.checkpoints);
            ASSERT_EQ(missions->State(), MissionState::Won);
        }
        const int bonus = kind == 2 ? static_cast<int>(std::lrint(trigger.driftScore + 1.0f)) : 0;
        EXPECT_EQ(Money(), before + trigger.moneyMission + bonus);
        Record(trigger, "won", before);
        if (kind != 1) Leave();
        world.Step(3);

        MissionTrigger* failPoint = PointOf(kind);
        ASSERT_NE(failPoint, nullptr) << "a second point of the kind, or the same one rested";
        MissionTrigger& again = *failPoint;
        before = Money();
        switch (kind) {
            case 0:  // the clock runs out after one gate
                Enter(again);
                AcceptAndCountDown();
                PassGates(again, 1);
                world.StepSeconds(again.seconds + 1.0f);
                EXPECT_EQ(missions->State(), MissionState::Failed);
                break;
            case 1:  // too slow
                vehicles->speed = static_cast<float>(again.speedKph) - 1.0f;
                Enter(again);
                EXPECT_EQ(missions->State(), MissionState::SpeedCheck);
                world.StepSeconds(5.5f);
                break;
            case 2:  // every gate, too little drift
                Enter(again);
                AcceptAndCountDown();
                PassGates(again);
                EXPECT_EQ(missions->State(), MissionState::Failed);
                break;
            default:  // a parkour course has no clock: the player gives up half way
                Enter(again);
                AcceptAndCountDown();
                PassGates(again, 1);
                break;
        }
        EXPECT_EQ(Money(), before) << "nothing is paid without a win";
        Record(again, kind == 3 ? "left" : "failed", before);
        if (kind != 1) Leave();
        world.Step(3);
    }
    EXPECT_EQ(missions->totalMissionsCompleted, 4);
}

INSTANTIATE_TEST_SUITE_P(BothMaps, MissionRun, ::testing::Values(0, 1));

}  // namespace
}  // namespace tr::test
