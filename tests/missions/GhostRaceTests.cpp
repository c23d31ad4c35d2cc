/*
 * Covers ghosts from the stored track up to the race against them. The GhostTrack tests check
 * playback and course keys in memory, the GhostStore tests check files in a temporary folder, and
 * GhostRaceTest plays a time trial several times in the mission scene. There each run may leave a
 * ghost file that the next run loads and shows, so the order of the attempts matters: first none,
 * then a slower one, then a faster one with ghosts turned off.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "MissionTest.h"
#include "fixtures/TempFolder.h"
#include "missions/GhostRace.h"
#include "missions/GhostTrack.h"
#include "platform/core/Prefs.h"
#include "platform/core/WholeFile.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

namespace tr::test {
namespace {

namespace fs = std::filesystem;

// Builds a track whose poses are easy to work out: sample i lies at (i, 1, 0.5 i) and is turned 10
// i degrees about y. The length in seconds is set separately and need not match the number of
// samples.
GhostTrack Track(std::string course, float seconds, int samples) {
    GhostTrack track;
    track.course = std::move(course);
    track.seconds = seconds;
    for (int i = 0; i < samples; ++i)
        track.samples.push_back({{static_cast<float>(i), 1.0f, 0.5f * static_cast<float>(i)},
                                 Quaternion::Euler(0.0f, 10.0f * static_cast<float>(i), 0.0f)});
    return track;
}

// Read's result is ignored, so a failed read shows up only as unexpected text. The limit is 1 <<
// 20 bytes.
std::string ReadText(const fs::path& path) {
    std::string text, error;
    WholeFile::Read(path, 1 << 20, text, error);
    return text;
}

TEST(GhostTrack, PlaysBackBetweenItsSamplesAndHoldsTheLastOne) {
    const GhostTrack track = Track("tt-a", 1.0f, 3);
    const float step = 1.0f / GhostTrack::kSampleRate;
    // A time before the start is held at the first sample.
    EXPECT_EQ(track.PoseAt(-1.0f).position, track.samples[0].position);
    // Halfway between samples 1 and 2: x is 1.5, z is 0.75 and the yaw lies between 10 and 20
    // degrees, at 15.
    const GhostSample half = track.PoseAt(1.5f * step);
    EXPECT_NEAR(half.position.x, 1.5f, 1e-4f);
    EXPECT_NEAR(half.position.z, 0.75f, 1e-4f);
    EXPECT_NEAR(half.rotation.EulerAngles().y, 15.0f, 1e-2f);
    EXPECT_EQ(track.PoseAt(100.0f).position, track.samples[2].position) << "after the finish it waits there";
}

TEST(GhostTrack, CourseKeysStayPlainFileNames) {
    EXPECT_EQ(GhostTrack::CourseKey(0, "Harbour Loop"), "tt-harbour-loop");
    // Each unsafe character becomes its own dash, without merging. The six characters of "../../"
    // give six dashes after the one in the prefix, so no path separator survives.
    EXPECT_EQ(GhostTrack::CourseKey(3, "../../etc/passwd"), "pk-------etc-passwd");
    // The limit of 64 counts the whole key, prefix included.
    EXPECT_EQ(GhostTrack::CourseKey(0, std::string(300, 'x')).size(), 64u);
}

class GhostStore : public ::testing::Test {
protected:
    TempFolder folder{"tr-ghosts"};
};

// Values are compared with exact equality, not within a tolerance, so the text format must not
// lose a single bit of a float.
TEST_F(GhostStore, StoresAndLoadsAGhostExactly) {
    const GhostTrack stored = Track("tt-harbour", 12.25f, 40);
    ASSERT_TRUE(stored.Store(folder.path));
    GhostTrack loaded;
    ASSERT_TRUE(GhostTrack::Load(folder.path, "tt-harbour", loaded));
    EXPECT_EQ(loaded.seconds, 12.25f);
    ASSERT_EQ(loaded.samples.size(), 40u);
    EXPECT_EQ(loaded.samples[39].position, stored.samples[39].position);
    EXPECT_EQ(loaded.samples[39].rotation.y, stored.samples[39].rotation.y);
    EXPECT_FALSE(GhostTrack::Load(folder.path, "tt-elsewhere", loaded)) << "no ghost of another course";
}

TEST_F(GhostStore, DamagedGhostFilesAreIgnoredAndLeftAsTheyAre) {
    const std::string good = Track("tt-a", 3.0f, 4).Encode();
    struct Case {
        std::string text;
        const char* what;
    };
    // Each text is refused for a different reason. The third is a perfectly good file, turned down
    // because the course named inside it differs from the one asked for.
    const Case cases[] = {
        {"PNG garbage\n", "not a ghost"},
        {good.substr(0, good.size() / 2), "cut in half"},
        {Track("tt-other", 3.0f, 4).Encode(), "a ghost of another course under this name"},
        {"torusrider-ghost 1\ncourse tt-a\nseconds 40400000\nsamples 9999999\nend\n", "too many samples"},
        {"torusrider-ghost 1\ncourse tt-a\nseconds 40400000\nsamples 1\ns 7fc00000 0 0 0 0 0 0\nend\n",
         "a NaN sample"},
        {std::string(GhostTrack::kMaxFileBytes + 1, 's'), "larger than the bound"},
    };
    for (const Case& c : cases) {
        const fs::path path = GhostTrack::PathOf(folder.path, "tt-a");
        // Nothing has been stored in this test, so the folder for ghosts may not exist yet.
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
        GhostTrack loaded;
        EXPECT_FALSE(GhostTrack::Load(folder.path, "tt-a", loaded)) << c.what;
        // Only the length is compared, capped at the same limit that ReadText uses. It shows that
        // a refused file is neither deleted nor emptied.
        EXPECT_EQ(ReadText(path).size(), std::min(c.text.size(), std::size_t{1} << 20))
            << "left alone: " << c.what;
    }
}

TEST_F(GhostStore, KeepsAtMostTheBoundOfCoursesButStillBeatsAKeptOne) {
    for (std::size_t i = 0; i < GhostTrack::kMaxFiles; ++i)
        ASSERT_TRUE(Track("tt-c" + std::to_string(i), 10.0f, 2).Store(folder.path));
    // The new course is refused although its 5 seconds beat the 10 of every kept one: no other
    // course is dropped to make room.
    EXPECT_FALSE(Track("tt-new", 5.0f, 2).Store(folder.path)) << "a course past the bound keeps no ghost";
    EXPECT_FALSE(fs::exists(GhostTrack::PathOf(folder.path, "tt-new")));
    ASSERT_TRUE(Track("tt-c3", 4.0f, 2).Store(folder.path)) << "a kept course's ghost is replaced";
    GhostTrack loaded;
    ASSERT_TRUE(GhostTrack::Load(folder.path, "tt-c3", loaded));
    EXPECT_EQ(loaded.seconds, 4.0f);
}

/// The mission scene with a drawn player and the ghost race watching it.
class GhostRaceTest : public MissionTest {
protected:
    // One triangle is enough to give the player something to draw, and that single renderer is why
    // the ghost is later expected to have exactly one part. Deleting the preference makes the test
    // start from the default, which shows ghosts.
    GhostRaceTest() {
        auto mesh = std::make_shared<Mesh>();
        mesh->positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        mesh->indices = {0, 1, 2};
        player->AddComponent<MeshRenderer>(mesh, Material::Create("Paint", Color(1, 0, 0)));
        race = &world.Create("GhostRace").AddComponent<GhostRace>();
        race->dataFolder = folder.path;
        Prefs::DeleteKey(GhostRace::kGhostsPref);
    }

    /// Takes the time trial through its three gates, `secondsPerGate` apart, and leaves it.
    void RunCourse(MissionTrigger& trigger, float secondsPerGate) {
        RideThrough(trigger);
        AcceptAndCountDown();
        // A failed assertion here leaves only this helper; the calling test carries on with
        // whatever was recorded before.
        ASSERT_EQ(missions->State(), MissionState::Running);
        world.Step();
        // The ghost is gone once the course is left, so everything the tests want to know about it
        // is noted down during the run. Without a ghost the counts keep their earlier values; only
        // shownDuringRun is renewed on each run.
        shownDuringRun = race->GhostShown();
        if (SceneObject* ghost = race->Ghost()) {
            ghostParts = ghost->GetComponentsInChildren<MeshRenderer>().size();
            ghostColliders = ghost->GetComponentsInChildren<Collider>().size();
            ghostBodies = ghost->GetComponentsInChildren<Rigidbody>().size();
            if (ghostParts > 0) ghostPaint = ghost->GetComponentsInChildren<MeshRenderer>()[0]->GetMaterial();
        }
        for (int gate = 0; gate < 3; ++gate) {
            world.StepSeconds(secondsPerGate);
            PassGate(gate);
            if (gate == 0 && race->Ghost()) ghostAfterFirstGate = race->Ghost()->GetTransform().Position();
        }
        ASSERT_EQ(missions->State(), MissionState::Won);
        // Gives the ghost race a frame in which the mission is still Won, before leaving it.
        world.Step();
        missions->ExitFromMission();
        world.Step(2);
        // Clears the cool-down so that the same trigger can start the next attempt.
        trigger.coolDown = false;
    }

    TempFolder folder{"tr-ghost-race"};
    GhostRace* race = nullptr;
    bool shownDuringRun = false;
    std::size_t ghostParts = 0, ghostColliders = 0, ghostBodies = 0;
    // Shared ownership keeps the material available for checking after the ghost itself has gone.
    std::shared_ptr<Material> ghostPaint;
    Vector3 ghostAfterFirstGate;
};

TEST_F(GhostRaceTest, AFinishedTrialRacesAsATranslucentGhostOnTheNextAttempt) {
    MissionTrigger& trigger = AddTrigger(0, {0.0f, 1.0f, -200.0f});
    RunCourse(trigger, 1.0f);
    EXPECT_FALSE(shownDuringRun) << "no ghost before the course was ever finished";
    const fs::path kept = GhostTrack::PathOf(folder.path, "tt-test-mission");
    GhostTrack first;
    ASSERT_TRUE(GhostTrack::Load(folder.path, "tt-test-mission", first));
    EXPECT_GT(first.seconds, 3.0f);
    // Three gates one second apart take a little over 3 seconds. The sample count may differ by
    // two from time multiplied by rate, which leaves room for the first and last frames.
    EXPECT_NEAR(static_cast<float>(first.samples.size()), first.seconds * GhostTrack::kSampleRate, 2.0f);

    // The second, slower attempt races the first: a drawn copy with nothing physical, translucent.
    RunCourse(trigger, 2.0f);
    EXPECT_TRUE(shownDuringRun);
    EXPECT_EQ(ghostParts, 1u);
    EXPECT_EQ(ghostColliders, 0u);
    EXPECT_EQ(ghostBodies, 0u);
    ASSERT_TRUE(ghostPaint);
    EXPECT_TRUE(ghostPaint->transparent);
    EXPECT_LT(ghostPaint->color.a, 1.0f);
    // The slower run reaches the first gate after about 2 seconds, when the recorded run was
    // already near its second gate.
    EXPECT_GT(ghostAfterFirstGate.z, GatePosition(0).z) << "the faster ghost is ahead at the first gate";
    EXPECT_FALSE(race->GhostShown()) << "the ghost goes with the course";
    GhostTrack kept2;
    ASSERT_TRUE(GhostTrack::Load(folder.path, "tt-test-mission", kept2));
    // Exact equality shows that the file still holds the first run, not a similar new one.
    EXPECT_EQ(kept2.seconds, first.seconds) << "a slower run does not replace the ghost";

    // Ghosts turned off: the next attempt shows none.
    Prefs::SetInt(GhostRace::kGhostsPref, 0);
    // Three gates at 0.5 seconds take about 1.5 seconds, well under the first run's 3. Turning
    // ghosts off hides them but must not stop the recording.
    RunCourse(trigger, 0.5f);
    EXPECT_FALSE(shownDuringRun);
    ASSERT_TRUE(GhostTrack::Load(folder.path, "tt-test-mission", kept2));
    EXPECT_LT(kept2.seconds, first.seconds) << "a faster run is still kept";
    Prefs::DeleteKey(GhostRace::kGhostsPref);
}

}  // namespace
}  // namespace tr::test
