#include <gtest/gtest.h>

#include <string>

#include "RidingTestKit.h"
#include "core/SaveDataManager.h"
#include "platform/audio/AudioSource.h"
#include "riding/SirenHandler.h"
#include "riding/VehicleManager.h"
#include "traffic/TrafficLaneManager.h"

namespace tr::test {
namespace {

/// One player vehicle of the catalogue under a vehicle manager, with the garage's police choice.
struct SirenRide {
    TestWorld world{RidingWorldOptions()};
    VehicleManager* manager = nullptr;
    SceneObject* root = nullptr;
    TrafficLaneManager* traffic = nullptr;

    SirenRide(std::string_view key, bool police) {
        traffic = &world.Create("TrafficLaneManager").AddComponent<TrafficLaneManager>();
        SaveDataManager& save = world.Create("Save").AddComponent<SaveDataManager>();
        save.PlayerAnalytics.selectedPoliceVersion = police;
        VehicleData data;
        root = &MakePlayerVehicle(key, {0.0f, 0.0f, 0.0f}, Quaternion::Identity(), &data);
        if (Rigidbody* body = root->GetComponent<Rigidbody>()) body->SetKinematic(true);
        SceneObject& object = world.Create("VehicleManager");
        object.SetActive(false);
        manager = &object.AddComponent<VehicleManager>();
        manager->Vehicles.push_back(data);
        object.SetActive(true);
        world.Step(1);
    }

    /// The light bar's source `name` (bike or car, whichever plays it).
    AudioSource* Source(const char* name) const {
        const SirenHandler* lights = manager->Vehicles[0].Siren.Get();
        const SceneObject* bar = lights ? &lights->GetObject() : nullptr;
        SceneObject* holder = bar ? bar->FindChild(name) : nullptr;
        return holder ? holder->GetComponent<AudioSource>() : nullptr;
    }
    bool Playing(const char* name) const {
        const AudioSource* source = Source(name);
        return source && source->IsPlaying();
    }

    /// How many frames, out of `frames`, show a different set of lights than the one before.
    int LightChanges(int frames) {
        const SirenHandler* lights = manager->Vehicles[0].Siren.Get();
        if (!lights) return 0;
        auto pattern = [lights] {
            std::string on;
            for (std::size_t i = 0; i < lights->SirenLights.size(); ++i)
                on += lights->IsLightOn(i) ? '1' : '0';
            return on;
        };
        int changes = 0;
        std::string last = pattern();
        for (int f = 0; f < frames; ++f) {
            world.Step(1);
            const std::string now = pattern();
            changes += now != last ? 1 : 0;
            last = now;
        }
        return changes;
    }
};

// The police version of a bike and of a car cycles its three tones with the light bar flashing;
// the same models without the police choice have no siren at all.
TEST(Sirens, PoliceVehiclesCycleTheirTonesAndFlashOthersHaveNone) {
    struct Case {
        std::string_view key;
        bool police;
    };
    const Case cases[] = {
        {"Bike_StreetHornet", true},   // police bike
        {"Car_MetroCoupe", true},      // police car
        {"Bike_StreetHornet", false},  // the plain bike
        {"Car_MetroCoupe", false},     // the plain car
    };
    const char* tones[] = {"StingerSiren", "WailSiren", "YelpSiren"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.police ? " police" : " plain"));
        SirenRide ride(c.key, c.police);
        VehicleManager& manager = *ride.manager;
        EXPECT_EQ(manager.HasActiveVehicleGotSiren(), c.police);
        if (!c.police) {
            manager.NextSiren();
            EXPECT_EQ(manager.GetActiveVehicleSirenType(), 0) << "no siren ends at None";
            EXPECT_FALSE(manager.IsActiveVehicleSirenOn());
            EXPECT_FALSE(ride.traffic->Corridor.Sounding()) << "traffic does not make way";
            for (const char* tone : tones)
                EXPECT_FALSE(ride.Playing(tone)) << tone;
            continue;
        }
        ASSERT_TRUE(manager.Vehicles[0].Siren);
        const SirenHandler& lights = *manager.Vehicles[0].Siren;
        for (int t = 0; t < 3; ++t) {
            SCOPED_TRACE(tones[t]);
            manager.NextSiren();
            // The tone before dies away over a few frames instead of being cut mid-swing.
            ride.world.StepSeconds(VehicleManager::kSirenReleaseSeconds + 0.02f);
            EXPECT_EQ(manager.GetActiveVehicleSirenType(), t + 1);
            EXPECT_TRUE(manager.IsActiveVehicleSirenOn());
            EXPECT_TRUE(ride.traffic->Corridor.Sounding()) << "traffic makes way";
            for (int other = 0; other < 3; ++other)
                EXPECT_EQ(ride.Playing(tones[other]), other == t) << tones[other];
            EXPECT_TRUE(lights.SirenActive);
            // Red and blue take turns every quarter second: a second shows several changes.
            EXPECT_GE(ride.LightChanges(60), 4);
        }
        manager.NextSiren();  // from Yelp: off
        ride.world.StepSeconds(VehicleManager::kSirenReleaseSeconds + 0.02f);
        EXPECT_EQ(manager.GetActiveVehicleSirenType(), 0);
        EXPECT_FALSE(manager.IsActiveVehicleSirenOn());
        EXPECT_FALSE(lights.SirenActive);
        EXPECT_FALSE(ride.traffic->Corridor.Sounding()) << "traffic goes back to its lanes";
        for (const char* tone : tones)
            EXPECT_FALSE(ride.Playing(tone)) << tone;
        EXPECT_EQ(ride.LightChanges(30), 0);
        for (std::size_t i = 0; i < lights.SirenLights.size(); ++i)
            EXPECT_FALSE(lights.IsLightOn(i)) << "light " << i;

        // After a pause (which cut the sound) the last pattern plays again.
        manager.ChangeSirenType(2);
        ride.Source("WailSiren")->Stop();
        manager.ContinuePlaySiren();
        EXPECT_TRUE(ride.Playing("WailSiren"));
    }
}

}  // namespace
}  // namespace tr::test
