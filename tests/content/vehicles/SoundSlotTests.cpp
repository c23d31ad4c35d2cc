/*
 * Checks that calls made on a sound slot arrive at the audio source beside it, first by hand and
 * then through a whole car. In the second test the throttle drives the car's audio, which sets a
 * target pitch and volume, and the engine source must end up with the same values.
 */
#include <gtest/gtest.h>

#include "content/vehicles/AudioSourceSoundSlot.h"
#include "content/vehicles/VehicleTestKit.h"
#include "platform/vehicle/CarAudio.h"
#include "platform/vehicle/CarController.h"

namespace tr::test {
namespace {

TEST(AudioSourceSoundSlot, DrivesTheSourceOnItsObjectAndIgnoresAMissingOne) {
    TestWorld world;
    SoundBank bank(8000);
    SceneObject& object = world.Create("Engine");
    auto& source = object.AddComponent<AudioSource>();
    source.SetClip(bank.Get(GameSound::EngineIdle));
    source.SetLoop(true);
    auto& slot = object.AddComponent<AudioSourceSoundSlot>();
    // Nothing here assigns the source; it was added before the slot, so it was there to be found.
    EXPECT_EQ(slot.source.Get(), &source) << "found on its own object";
    slot.SetPitch(1.5f);
    slot.SetVolume(0.25f);
    EXPECT_FLOAT_EQ(source.Pitch(), 1.5f);
    EXPECT_FLOAT_EQ(source.Volume(), 0.25f);
    slot.Play();
    EXPECT_TRUE(slot.IsPlaying());
    slot.Stop();
    EXPECT_FALSE(slot.IsPlaying());

    // A slot whose source is gone does nothing and reports silence.
    SceneObject& bare = world.Create("Bare");
    auto& lonely = bare.AddComponent<AudioSourceSoundSlot>();
    lonely.Play();
    lonely.SetPitch(2.0f);
    EXPECT_FALSE(lonely.IsPlaying());
    EXPECT_EQ(world.CountLog(LogSeverity::Error, ""), 0);
}

TEST(AudioSourceSoundSlot, ACarsKitAudioReachesItsEngineSource) {
    auto bank = std::make_shared<SoundBank>(8000);
    for (const PlayerVehicleEntry& entry : PlayerVehicleCatalog::Build(bank)) {
        if (!entry.isCar) continue;
        SCOPED_TRACE(entry.key);
        TestWorld world(PhysicsWorldOptions());
        MakeFlatGround(world, 500.0f);
        SceneObject& car = Instantiate(entry.recipe, {0.0f, 1.2f, 0.0f}, Quaternion::Identity());
        car.GetComponent<CarController>()->SetThrottle(1.0f);
        // The target is read after these two seconds, once the throttle has had time to raise the
        // pitch.
        world.StepSeconds(2.0f);
        auto* engine = car.FindChild("Sounds/Engine")->GetComponent<AudioSource>();
        const CarSoundTarget& target = car.GetComponent<CarAudio>()->EngineTarget();
        // Without this check the next two could pass simply because neither the target nor the
        // source had moved.
        EXPECT_GT(target.pitch, 1.0f);
        EXPECT_NEAR(engine->Pitch(), target.pitch, 1e-4f);
        EXPECT_NEAR(engine->Volume(), target.volume, 1e-4f);
        EXPECT_EQ(world.CountLog(LogSeverity::Error, ""), 0);
    }
}

}  // namespace
}  // namespace tr::test
