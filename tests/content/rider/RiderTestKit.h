#pragma once

#include <string>
#include <vector>

#include "../riding/RidingTestKit.h"
#include "content/vehicles/PlayerVehicleCatalog.h"
#include "content/vehicles/RiderRig.h"
#include "core/CameraRig.h"
#include "core/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Ragdoll.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "rider/BikeAnimation.h"
#include "services/FirebaseManager.h"

namespace tr::test {

/// Records where the game asks the camera to look.
class RecordingCameraRig : public Component, public CameraRig {
public:
    void Awake() override { CameraRig::Register(*this, *this); }
    void SetCameraMode(CameraMode) override {}
    void SetCameraAngle(int, bool) override {}
    int GetCameraAngle() const override { return 0; }
    void NextCameraAngle() override {}
    void SetFollowTarget(Transform* target) override { followed = target ? target->GetObject().Name() : ""; }
    void SeamlessTeleport(const Vector3&) override {}
    Vector3 GetCameraPosition() const override { return Vector3::Zero(); }
    std::string followed;
};

/// A ride on the real bike and rider: flat road, a camera rig that records its target, and a
/// game manager that only keeps the level clock (asleep, so it runs no level of its own).
struct RiderRide {
    TestWorld world{RidingWorldOptions()};
    GameManager* game = nullptr;
    RecordingCameraRig* camera = nullptr;
    BikeControl* bike = nullptr;
    BikeAnimation* rider = nullptr;
    SceneObject* root = nullptr;

    /// With `meshRoad` the ground is the riding kit's two-triangle road (as in the game's plain)
    /// instead of the box.
    explicit RiderRide(float sinceLevelEnter = 60.0f, std::string_view key = "Bike_StreetHornet",
                       bool meshRoad = false) {
        // note: a box, not the riding kit's two-triangle road: Bullet's contacts on triangles
        // kilometres long let a light limb slip through.
        if (meshRoad) {
            MakeFlatRoad(world, 3000.0f);
        } else {
            SceneObject& road = world.Create("Ground");
            road.SetTag("street");
            road.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
            road.AddComponent<BoxCollider>().SetSize({400.0f, 1.0f, 4000.0f});
        }
        SceneObject& manager = world.Create("GameManager");
        manager.SetActive(false);
        game = &manager.AddComponent<GameManager>();
        game->TimeSinceLevelEnter = sinceLevelEnter;
        GameManager::Instance = game;
        camera = &world.Create("Camera").AddComponent<RecordingCameraRig>();
        world.Create("Firebase").AddComponent<FirebaseManager>();  // analytics ready within frames
        bike = &MakeBike(key, {0.0f, 0.6f, -1500.0f});
        root = &bike->GetObject();
        rider = root->GetComponent<BikeAnimation>();
        world.Step(30);  // settle on the wheels
        // Throttle open, so the gearbox leaves reverse as the bike is carried forward.
        SetControls(*bike, 1.0f);
        world.Step(5);
    }

    Rigidbody& Body() const { return *root->GetComponent<Rigidbody>(); }
    Animator& RiderAnimator() const { return *rider->SelfAnimator.Get(); }
    Ragdoll& RiderRagdoll() const { return *rider->Player->GetComponent<Ragdoll>(); }
    Transform& Bone(std::string_view name) const {
        return RiderRig::FindBone(*rider->Player, name)->GetTransform();
    }

    /// Holds the bike at `mph` straight ahead for `frames` frames (the riding code still runs).
    void Hold(float mph, int frames) {
        for (int f = 0; f < frames; ++f) {
            Body().SetVelocity(root->GetTransform().Forward() * (mph / 2.23694f));
            world.Step(1);
        }
    }

    /// Distance of each hand and foot from its grip or peg, metres: left hand, right hand, left
    /// foot, right foot.
    std::vector<float> Reach() const {
        return {(Bone(RiderRig::kHandLeft).Position() - rider->IKPoints.LeftHand->GetTransform().Position())
                    .Magnitude(),
                (Bone(RiderRig::kHandRight).Position() - rider->IKPoints.RightHand->GetTransform().Position())
                    .Magnitude(),
                (Bone(RiderRig::kFootLeft).Position() - rider->IKPoints.LeftFoot->GetTransform().Position())
                    .Magnitude(),
                (Bone(RiderRig::kFootRight).Position() - rider->IKPoints.RightFoot->GetTransform().Position())
                    .Magnitude()};
    }
};

}  // namespace tr::test
