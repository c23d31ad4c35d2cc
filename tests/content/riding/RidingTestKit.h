#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "content/sounds/SoundBank.h"
#include "content/vehicles/PlayerVehicleCatalog.h"
#include "content/vehicles/PlayerVehicleRiding.h"
#include "fixtures/TestWorld.h"
#include "platform/core/Time.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/scene/Recipe.h"
#include "platform/scene/SceneObject.h"
#include "riding/BikeControl.h"
#include "riding/RiderLink.h"

namespace tr::test {

/// The game's own timing: frames of 1/60 s over physics steps of 0.01 s.
inline TestWorld::Options RidingWorldOptions() {
    TestWorld::Options options;
    options.frameDelta = 1.0f / 60.0f;
    options.fixedDeltaTime = 0.01f;
    options.fakeSdks = true;
    return options;
}

/// Flat static ground at height 0, `size` metres square, tagged as asphalt.
inline SceneObject& MakeFlatRoad(TestWorld& world, float size) {
    SceneObject& ground = world.Create("Ground");
    ground.SetTag("street");
    const float h = size * 0.5f;
    ground.AddComponent<MeshCollider>().SetMesh({{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}},
                                                {0, 2, 1, 0, 3, 2});
    return ground;
}

/// The player vehicle `key` of the catalogue, built with its riding components at a pose.
inline SceneObject& MakePlayerVehicle(std::string_view key, const Vector3& position,
                                      const Quaternion& rotation = Quaternion::Identity(),
                                      VehicleData* outData = nullptr) {
    static auto bank = std::make_shared<SoundBank>(8000);
    for (const PlayerVehicleEntry& entry : PlayerVehicleCatalog::Build(bank)) {
        if (entry.key != key) continue;
        SceneObject& root = Instantiate(entry.recipe, position, rotation);
        VehicleData data = PlayerVehicleRiding::Attach(entry, root, *bank);
        if (outData) *outData = data;
        return root;
    }
    throw std::runtime_error("no vehicle " + std::string(key));
}

/// A bike with its controls set by the test.
inline BikeControl& MakeBike(std::string_view key, const Vector3& position,
                             const Quaternion& rotation = Quaternion::Identity()) {
    SceneObject& root = MakePlayerVehicle(key, position, rotation);
    BikeControl& bike = *root.GetComponent<BikeControl>();
    bike.InputOverride = RidingInputs{};
    return bike;
}

inline void SetControls(BikeControl& bike, float acceleration, float turn = 0.0f, float handbrake = 0.0f,
                        float wheelie = 0.0f, float nitro = 0.0f) {
    bike.InputOverride = RidingInputs{acceleration, handbrake, turn, wheelie, nitro};
}

/// The three bikes' catalogue keys.
inline constexpr std::string_view kBikeKeys[] = {"Bike_StreetHornet", "Bike_DuneRunner", "Bike_TorusGT"};

}  // namespace tr::test
