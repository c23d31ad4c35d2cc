/*
 * Runs a particle emitter through known spans of time and compares the particles left with counts
 * and values worked out by hand. Most tests call Simulate directly, which splits the time into
 * steps that emit, move and age particles; one lets the world's frames do it. The shared fixture
 * starts with a long lifetime and a high cap, so tests that need deaths or a full emitter lower
 * these first.
 */
#include <gtest/gtest.h>

#include "fixtures/TestWorld.h"
#include "platform/render/ParticleEmitter.h"

namespace tr {
namespace {

class ParticleTest : public ::testing::Test {
protected:
    ParticleTest() {
        SceneObject& object = world.Create("Smoke");
        emitter = &object.AddComponent<ParticleEmitter>();
        emitter->startLifetime = 100.0f;  // nothing dies unless a test says so
        emitter->maxParticles = 100000;
    }
    test::TestWorld world;
    ParticleEmitter* emitter = nullptr;
};

TEST_F(ParticleTest, EmissionRateTimesTimeGivesTheCount) {
    struct Case {
        float rate;
        float seconds;
        float step;
    };
    for (const Case c : {Case{10, 2.0f, 1.0f / 60}, Case{37, 3.0f, 0.02f}, Case{1000, 1.0f, 0.1f},
                         Case{0.5f, 9.0f, 0.25f}}) {
        // Particles of the previous case would otherwise still be alive and add to this count.
        emitter->Clear();
        emitter->Stop();
        emitter->Play();
        emitter->emissionRate = c.rate;
        // Adding a half rounds to the nearest frame; plain truncation could lose one when a
        // quotient such as 3 / 0.02 lands just under 150.
        const int frames = static_cast<int>(c.seconds / c.step + 0.5f);
        for (int i = 0; i < frames; ++i)
            emitter->Simulate(c.step);
        // A fraction of a particle cannot exist: 0.5 a second over 9 seconds is 4.5, so 4 and 5
        // both pass.
        EXPECT_NEAR(emitter->ParticleCount(), c.rate * c.seconds, 1.0f) << "rate " << c.rate;
    }
}

TEST_F(ParticleTest, FramesDriveTheSimulation) {
    emitter->emissionRate = 30.0f;
    world.Step(120);  // two seconds at 60 frames a second
    EXPECT_NEAR(emitter->ParticleCount(), 60, 1);
}

TEST_F(ParticleTest, LongFramesAreSplitIntoMaximumSteps) {
    emitter->maxSimulationStep = 0.1f;
    emitter->Simulate(1.0f);
    EXPECT_EQ(emitter->LastStepCount(), 10);
    emitter->Simulate(0.25f);
    // 0.25 / 0.1 is 2.5, and the count rounds up so that no step exceeds the maximum.
    EXPECT_EQ(emitter->LastStepCount(), 3);
    emitter->Simulate(0.05f);
    EXPECT_EQ(emitter->LastStepCount(), 1);
    // Negative and infinite times take no step at all, and the count is reset to 0 rather than
    // left at the previous call's value.
    emitter->Simulate(-1.0f);
    EXPECT_EQ(emitter->LastStepCount(), 0);
    emitter->Simulate(std::numeric_limits<float>::infinity());
    EXPECT_EQ(emitter->LastStepCount(), 0);
    // A stall is bounded rather than simulated step by step for ever.
    emitter->maxSimulationStep = 0.0f;  // clamped to 1 ms
    emitter->Simulate(60.0f);
    EXPECT_LE(emitter->LastStepCount(), 256);
}

TEST_F(ParticleTest, StepSizeShapesTheMotion) {
    // Under gravity, small steps track the exact fall of 0.5 g t^2 closely.
    emitter->Stop();
    emitter->startSpeed = 0.0f;
    emitter->gravityModifier = 1.0f;
    // Two hundred steps of 1 ms keep the integration error near 1 mm, within the 5 mm allowed; one
    // step of 0.2 s could be off by as much as the whole fall of 0.196 m.
    emitter->maxSimulationStep = 0.001f;
    emitter->Emit(1);
    emitter->Simulate(0.2f);
    ASSERT_EQ(emitter->ParticleCount(), 1);
    EXPECT_NEAR(emitter->Particles()[0].position.y, -0.5f * 9.81f * 0.04f, 0.005f);
}

TEST_F(ParticleTest, PlayStopEmitAndTheCap) {
    emitter->emissionRate = 100.0f;
    emitter->Simulate(0.5f);
    EXPECT_TRUE(emitter->IsPlaying());
    EXPECT_NEAR(emitter->ParticleCount(), 50, 1);
    emitter->Stop();
    emitter->Simulate(1.0f);
    EXPECT_FALSE(emitter->IsPlaying());
    EXPECT_NEAR(emitter->ParticleCount(), 50, 1);  // live ones stay
    emitter->Emit(5);
    EXPECT_NEAR(emitter->ParticleCount(), 55, 1);
    emitter->maxParticles = 60;
    // 55 are alive, so about five of the hundred fit under the cap of 60; the rest are dropped.
    // Emit works although the emitter is stopped.
    emitter->Emit(100);
    EXPECT_EQ(emitter->ParticleCount(), 60);
    emitter->Play();
    emitter->Simulate(1.0f);
    EXPECT_EQ(emitter->ParticleCount(), 60);
}

TEST_F(ParticleTest, ParticlesAgeFadeAndDie) {
    emitter->Stop();
    emitter->startLifetime = 1.0f;
    emitter->startColor = Color(1, 0, 0, 1);
    emitter->endColor = Color(0, 0, 1, 0);
    emitter->startSize = 1.0f;
    emitter->endSize = 3.0f;
    emitter->Emit(3);
    emitter->Simulate(0.5f);
    ASSERT_EQ(emitter->ParticleCount(), 3);
    // Half the lifetime has passed, so values lie midway: alpha between 1 and 0 is 0.5, size
    // between 1 and 3 is 2.
    EXPECT_NEAR(emitter->Particles()[0].color.a, 0.5f, 1e-4f);
    EXPECT_NEAR(emitter->Particles()[0].size, 2.0f, 1e-4f);
    // The age becomes 1.1 s, past the lifetime of 1 s.
    emitter->Simulate(0.6f);
    EXPECT_EQ(emitter->ParticleCount(), 0);
}

TEST_F(ParticleTest, PlayOnAwakeOffWaitsForPlay) {
    SceneObject& object = world.Create("Quiet");
    // Components are built before Awake, so the flag is read from the constructor's default:
    // switch it off through a subclass that sets it before Awake.
    struct Quiet : ParticleEmitter {
        Quiet() { playOnAwake = false; }
    };
    auto& quiet = object.AddComponent<Quiet>();
    EXPECT_FALSE(quiet.IsPlaying());
    quiet.Simulate(1.0f);
    EXPECT_EQ(quiet.ParticleCount(), 0);
}

}  // namespace
}  // namespace tr
