#include "content/vehicles/RiderRig.h"

#include <string>

#include "content/vehicles/RiderBodyPart.h"
#include "content/vehicles/VehicleModel.h"
#include "platform/core/Quaternion.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"

namespace tr {
namespace {

constexpr int kSuitSlot = 0;
constexpr int kHelmetSlot = 1;

/// A bone placed in the rider root's space: where its joint is and how it is turned.
struct Joint {
    SceneObject* object = nullptr;
    Vector3 position;
    Quaternion rotation = Quaternion::Identity();
};

std::vector<VehicleMaterial> RiderMaterials(const RiderPose& pose) {
    return {{"RiderSuit", pose.suit, 0.2f, false}, {"RiderHelmet", pose.helmet, 0.8f, false}};
}

/// A bone from `from` to `to` (rider space) under `parent`; its local +Y runs along the bone.
Joint MakeBone(const Joint& parent, std::string_view name, const Vector3& from, const Vector3& to,
               float radius, float mass, const RiderPose& pose) {
    Vector3 along = to - from;
    float length = along.Magnitude();
    Quaternion rotation = Quaternion::FromToRotation(Vector3::Up(), along);
    Quaternion parentInverse = Quaternion::Inverse(parent.rotation);

    SceneObject& bone = CreateObject(std::string(name), &parent.object->GetTransform());
    bone.SetLayer(parent.object->Layer());
    bone.GetTransform().SetLocalPosition(parentInverse * (from - parent.position));
    bone.GetTransform().SetLocalRotation(parentInverse * rotation);

    auto& part = bone.AddComponent<RiderBodyPart>();
    part.mass = mass;
    part.radius = radius;
    part.length = length;

    auto& model = bone.AddComponent<VehicleModel>();
    model.SetMaterials(RiderMaterials(pose));
    model.AddPart({PrimitiveKind::Capsule,
                   {radius * 2.0f, length, radius * 2.0f},
                   {0.0f, length * 0.5f, 0.0f},
                   Vector3::Zero(),
                   kSuitSlot});
    return {&bone, from, rotation};
}

SceneObject* FindBelow(const SceneObject& object, std::string_view name) {
    for (Transform* child : object.GetTransform().Children()) {
        SceneObject& o = child->GetObject();
        if (o.Name() == name) return &o;
        if (SceneObject* found = FindBelow(o, name)) return found;
    }
    return nullptr;
}

}  // namespace

SceneObject& RiderRig::Build(Transform& parent, const RiderPose& pose) {
    SceneObject& root = CreateObject(std::string(kRoot), &parent);
    int layer = Layers::NameToLayer("Player");
    root.SetLayer(layer >= 0 ? layer : parent.GetObject().Layer());
    Joint rootJoint{&root, Vector3::Zero(), Quaternion::Identity()};

    // Rider space is the parent's space: the rider root sits at the parent's origin.
    Vector3 hips = pose.seat + Vector3{0.0f, 0.08f, 0.0f};
    Vector3 gripMid = (pose.leftGrip + pose.rightGrip) * 0.5f;
    Vector3 pelvisTop = hips + Vector3{0.0f, 0.15f, 0.02f};
    // A sporty crouch: shoulders above and ahead of the hips, well behind the grips.
    Vector3 neck{0.0f, pelvisTop.y + 0.42f, hips.z + (gripMid.z - hips.z) * 0.45f};
    Vector3 headTop = neck + Vector3{0.0f, 0.24f, 0.06f};

    Joint pelvis = MakeBone(rootJoint, kPelvis, hips, pelvisTop, 0.14f, 12.0f, pose);
    Joint spine = MakeBone(pelvis, kSpine, pelvisTop, neck, 0.13f, 20.0f, pose);

    Joint head = MakeBone(spine, kHead, neck, headTop, 0.12f, 5.0f, pose);
    auto* headModel = head.object->GetComponent<VehicleModel>();
    headModel->AddPart(
        {PrimitiveKind::Sphere, {0.28f, 0.28f, 0.28f}, {0.0f, 0.14f, 0.0f}, Vector3::Zero(), kHelmetSlot});
    headModel->AddPart(
        {PrimitiveKind::Box, {0.22f, 0.07f, 0.04f}, {0.0f, 0.15f, 0.13f}, Vector3::Zero(), kSuitSlot});

    for (int side = -1; side <= 1; side += 2) {
        bool left = side < 0;
        Vector3 shoulder = neck + Vector3{0.19f * static_cast<float>(side), -0.05f, 0.0f};
        Vector3 grip = left ? pose.leftGrip : pose.rightGrip;
        Vector3 elbow = (shoulder + grip) * 0.5f + Vector3{0.07f * static_cast<float>(side), -0.08f, -0.02f};
        Joint upperArm =
            MakeBone(spine, left ? kUpperArmLeft : kUpperArmRight, shoulder, elbow, 0.055f, 2.5f, pose);
        MakeBone(upperArm, left ? kLowerArmLeft : kLowerArmRight, elbow, grip, 0.045f, 1.8f, pose);

        Vector3 hip = hips + Vector3{0.11f * static_cast<float>(side), 0.0f, 0.0f};
        Vector3 peg = left ? pose.leftPeg : pose.rightPeg;
        Vector3 knee = (hip + peg) * 0.5f + Vector3{0.06f * static_cast<float>(side), 0.12f, 0.22f};
        Joint upperLeg =
            MakeBone(pelvis, left ? kUpperLegLeft : kUpperLegRight, hip, knee, 0.075f, 8.0f, pose);
        MakeBone(upperLeg, left ? kLowerLegLeft : kLowerLegRight, knee, peg, 0.06f, 4.5f, pose);
    }
    return root;
}

SceneObject* RiderRig::FindBone(const SceneObject& rider, std::string_view bone) {
    return FindBelow(rider, bone);
}

}  // namespace tr
