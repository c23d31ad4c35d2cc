/*
 * Equips a motorcycle with what its rider needs: a crash sound, a trigger box that senses
 * collisions, and the animation component with its references filled in. The grips, pegs and rider
 * are looked up by path, so those nodes must be in place before Add is called.
 */
#include "content/vehicles/BikeRiderSetup.h"

#include <string>

#include "content/sounds/SoundBank.h"
#include "content/vehicles/PlayerVehicleCatalog.h"
#include "content/vehicles/RiderRig.h"
#include "content/vehicles/VehicleBuild.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/Layers.h"
#include "rider/BikeAnimation.h"
#include "rider/CrashCollisionHandler.h"

namespace tr {
namespace {

// Follows a slash-separated path down from the root and gives null when nothing is found there.
SceneObject* Node(SceneObject& root, std::string_view path) {
    Transform* found = root.GetTransform().Find(std::string(path));
    return found ? &found->GetObject() : nullptr;
}

}  // namespace

void BikeRiderSetup::Add(SceneObject& root, SoundBank& bank, const Vector3& shellSize,
                         const Vector3& shellCentre) {
    Transform& rootT = root.GetTransform();
    SceneObject* sounds = Node(root, PlayerVehicleCatalog::kSounds);
    // Without a sounds node, the crash sound is attached to the root instead.
    AudioSource& crashSound =
        VehicleBuild::Sound(sounds ? sounds->GetTransform() : rootT, std::string(kCrashSound), bank,
                            GameSound::ImpactHeavy, false);

    // The sensor reaches a few centimetres past the shell, so the body's contact with the world
    // is heard before the shell is pushed back out of it.
    SceneObject& sensor = VehicleBuild::Child(rootT, std::string(kCrashSensor), Vector3::Zero());
    // The child takes the root's layer so that layer rules treat the sensor like the vehicle.
    sensor.SetLayer(root.Layer());
    auto& trigger = sensor.AddComponent<BoxCollider>();
    trigger.SetSize(shellSize + Vector3{0.1f, 0.1f, 0.1f});
    trigger.SetCenter(shellCentre);
    trigger.SetTrigger(true);
    sensor.AddComponent<CrashCollisionHandler>();

    std::string mainBody(PlayerVehicleCatalog::kMainBody);
    std::string steer = mainBody + "/" + std::string(PlayerVehicleCatalog::kBikeSteer);
    SceneObject* rider = Node(root, mainBody + "/" + std::string(RiderRig::kRoot));
    auto& animation = root.AddComponent<BikeAnimation>();
    animation.SelfBike = &root;
    animation.Player = rider;
    // The bone search needs a rider to start from, so a missing rider leaves the pelvis null too.
    animation.Pelvis = rider ? RiderRig::FindBone(*rider, RiderRig::kPelvis) : nullptr;
    animation.CrashSound = &crashSound;
    // The hand targets sit under the steering node, whereas the foot targets below hang directly
    // on the main body.
    animation.IKPoints.LeftHand = Node(root, steer + "/" + std::string(PlayerVehicleCatalog::kGripLeft));
    animation.IKPoints.RightHand = Node(root, steer + "/" + std::string(PlayerVehicleCatalog::kGripRight));
    animation.IKPoints.LeftFoot = Node(root, mainBody + "/" + std::string(PlayerVehicleCatalog::kPegLeft));
    animation.IKPoints.RightFoot = Node(root, mainBody + "/" + std::string(PlayerVehicleCatalog::kPegRight));
}

}  // namespace tr
