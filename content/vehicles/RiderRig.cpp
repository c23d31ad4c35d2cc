/*
 * Turns a few contact points on a bike (seat, grips, pegs) into a jointed figure, then gives it an
 * animator and a ragdoll. Build works out joint positions in rider space and passes them to
 * MakeBone from the pelvis outwards, because a child can only be placed once its parent's position
 * and turn are known. Sizes and masses are stored on the bones as they are made and read back by
 * RagdollBones, so that step has to follow the finished skeleton. Names tie it together: the bone
 * objects, the IK limbs and the joint table are matched by string.
 */
#include "content/vehicles/RiderRig.h"

#include <cstdint>
#include <string>
#include <utility>

#include "content/vehicles/RiderAnimations.h"
#include "content/vehicles/RiderBodyPart.h"
#include "content/vehicles/VehicleModel.h"
#include "platform/anim/Animator.h"
#include "platform/core/Quaternion.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"

namespace tr {
namespace {

// The slots index the list returned by RiderMaterials, so these numbers and the order of that list
// must change together.
constexpr int kSuitSlot = 0;
constexpr int kHelmetSlot = 1;

/// A bone placed in the rider root's space: where its joint is and how it is turned.
struct Joint {
    SceneObject* object = nullptr;
    // Position and turn stay in rider space, not relative to the parent bone, so MakeBone can
    // place a child by subtraction without reading transforms back.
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
    // The bone needs some length here: with `from` equal to `to` there would be no direction to
    // turn towards.
    Quaternion rotation = Quaternion::FromToRotation(Vector3::Up(), along);
    Quaternion parentInverse = Quaternion::Inverse(parent.rotation);

    SceneObject& bone = CreateObject(std::string(name), &parent.object->GetTransform());
    // Copying the parent's layer hands the one chosen for the root in Build down the whole
    // skeleton.
    bone.SetLayer(parent.object->Layer());
    // Undoing the parent's turn expresses the rider-space offset along the parent's own axes. In
    // the default pose the pelvis is about 0.151 m long and the spine starts at its far end, so
    // the spine's local position comes out near (0, 0.151, 0).
    bone.GetTransform().SetLocalPosition(parentInverse * (from - parent.position));
    bone.GetTransform().SetLocalRotation(parentInverse * rotation);

    auto& part = bone.AddComponent<RiderBodyPart>();
    part.mass = mass;
    part.radius = radius;
    part.length = length;

    auto& model = bone.AddComponent<VehicleModel>();
    model.SetMaterials(RiderMaterials(pose));
    // The object's origin is the joint, not the middle of the limb, so the capsule is moved out by
    // half its length: a 0.3 m bone is drawn from y = 0 to y = 0.3.
    model.AddPart({PrimitiveKind::Capsule,
                   {radius * 2.0f, length, radius * 2.0f},
                   {0.0f, length * 0.5f, 0.0f},
                   Vector3::Zero(),
                   kSuitSlot});
    return {&bone, from, rotation};
}

// Gives a mask with the layer's bit set, so index 8 yields 256. An unknown name yields 0 and adds
// nothing to a combined mask, which also avoids a shift by a negative count.
std::uint32_t LayerBit(std::string_view name) {
    int layer = Layers::NameToLayer(name);
    return layer >= 0 ? 1u << layer : 0u;
}

void AddAnimator(SceneObject& root) {
    auto& animator = root.AddComponent<Animator>();
    animator.SetController(RiderAnimations::Controller());
    // Each limb is named from the body outwards: upper bone, lower bone, end. The names have to be
    // the ones Build gives the objects.
    animator.SetIKLimb(AvatarIKGoal::LeftHand,
                       {std::string(RiderRig::kUpperArmLeft), std::string(RiderRig::kLowerArmLeft),
                        std::string(RiderRig::kHandLeft), Vector3::Zero()});
    animator.SetIKLimb(AvatarIKGoal::RightHand,
                       {std::string(RiderRig::kUpperArmRight), std::string(RiderRig::kLowerArmRight),
                        std::string(RiderRig::kHandRight), Vector3::Zero()});
    animator.SetIKLimb(AvatarIKGoal::LeftFoot,
                       {std::string(RiderRig::kUpperLegLeft), std::string(RiderRig::kLowerLegLeft),
                        std::string(RiderRig::kFootLeft), Vector3::Zero()});
    animator.SetIKLimb(AvatarIKGoal::RightFoot,
                       {std::string(RiderRig::kUpperLegRight), std::string(RiderRig::kLowerLegRight),
                        std::string(RiderRig::kFootRight), Vector3::Zero()});
}

// Depth-first search that returns the first match. The starting object itself is not tested, so
// looking for "Player" from the rider root does not return the root.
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
    // Only z is used from this midpoint, to set how far the neck leans forward. In the default
    // pose the hips are at z = -0.15 and the grips at 0.45, so the neck lands at -0.15 + 0.6 *
    // 0.45 = 0.12, at a height of 1.08 + 0.42 = 1.50.
    Vector3 gripMid = (pose.leftGrip + pose.rightGrip) * 0.5f;
    Vector3 pelvisTop = hips + Vector3{0.0f, 0.15f, 0.02f};
    // A sporty crouch: shoulders above and ahead of the hips, well behind the grips.
    Vector3 neck{0.0f, pelvisTop.y + 0.42f, hips.z + (gripMid.z - hips.z) * 0.45f};
    Vector3 headTop = neck + Vector3{0.0f, 0.24f, 0.06f};

    // The masses passed to MakeBone add up to 73.6 kg: 37 for pelvis, spine and head, and 18.3 for
    // the arm and leg on each side.
    Joint pelvis = MakeBone(rootJoint, kPelvis, hips, pelvisTop, 0.14f, 12.0f, pose);
    Joint spine = MakeBone(pelvis, kSpine, pelvisTop, neck, 0.13f, 20.0f, pose);

    Joint head = MakeBone(spine, kHead, neck, headTop, 0.12f, 5.0f, pose);
    // MakeBone has just added this component, so the lookup needs no null check; the same holds
    // for the hands and feet.
    auto* headModel = head.object->GetComponent<VehicleModel>();
    headModel->AddPart(
        {PrimitiveKind::Sphere, {0.28f, 0.28f, 0.28f}, {0.0f, 0.14f, 0.0f}, Vector3::Zero(), kHelmetSlot});
    // A strip across the face: its front reaches z = 0.15, just past the helmet's 0.14 radius, so
    // it shows instead of sinking into the sphere.
    headModel->AddPart(
        {PrimitiveKind::Box, {0.22f, 0.07f, 0.04f}, {0.0f, 0.15f, 0.13f}, Vector3::Zero(), kSuitSlot});

    // Side -1 is left (negative x) and +1 is right; the same factor mirrors the sideways offsets
    // of the shoulder, elbow, hip and knee.
    for (int side = -1; side <= 1; side += 2) {
        bool left = side < 0;
        Vector3 shoulder = neck + Vector3{0.19f * static_cast<float>(side), -0.05f, 0.0f};
        Vector3 grip = left ? pose.leftGrip : pose.rightGrip;
        // Elbows bent out and down: the slack lets the hands stay on the grips through a full lean
        // and a wheelie.
        Vector3 elbow = (shoulder + grip) * 0.5f + Vector3{0.1f * static_cast<float>(side), -0.17f, -0.05f};
        Joint upperArm =
            MakeBone(spine, left ? kUpperArmLeft : kUpperArmRight, shoulder, elbow, 0.055f, 2.5f, pose);
        Joint lowerArm =
            MakeBone(upperArm, left ? kLowerArmLeft : kLowerArmRight, elbow, grip, 0.045f, 1.8f, pose);
        // The hand carries on in the forearm's direction, so the wrist starts out straight.
        Vector3 forearm = (grip - elbow).Normalized();
        Joint hand = MakeBone(lowerArm, left ? kHandLeft : kHandRight, grip, grip + forearm * 0.09f, 0.04f,
                              0.5f, pose);
        hand.object->GetComponent<VehicleModel>()->AddPart({PrimitiveKind::Sphere,
                                                            {0.09f, 0.09f, 0.09f},
                                                            {0.0f, 0.03f, 0.0f},
                                                            Vector3::Zero(),
                                                            kHelmetSlot});

        Vector3 hip = hips + Vector3{0.11f * static_cast<float>(side), 0.0f, 0.0f};
        Vector3 peg = left ? pose.leftPeg : pose.rightPeg;
        // Pushes the knee out, up and forward from the hip-peg midpoint so the leg is bent. On the
        // default right side the midpoint (0.155, 0.64, -0.125) becomes (0.215, 0.76, 0.095).
        Vector3 knee = (hip + peg) * 0.5f + Vector3{0.06f * static_cast<float>(side), 0.12f, 0.22f};
        Joint upperLeg =
            MakeBone(pelvis, left ? kUpperLegLeft : kUpperLegRight, hip, knee, 0.075f, 8.0f, pose);
        Joint lowerLeg =
            MakeBone(upperLeg, left ? kLowerLegLeft : kLowerLegRight, knee, peg, 0.06f, 4.5f, pose);
        // The boot points forward from the ankle on the peg.
        Joint foot = MakeBone(lowerLeg, left ? kFootLeft : kFootRight, peg, peg + Vector3{0.0f, -0.03f, 0.2f},
                              0.05f, 1.0f, pose);
        // Local Y runs along the foot, so the 0.2 in the second place is the boot's length from
        // heel to toe, not its height.
        foot.object->GetComponent<VehicleModel>()->AddPart(
            {PrimitiveKind::Box, {0.1f, 0.2f, 0.09f}, {0.0f, 0.1f, 0.0f}, Vector3::Zero(), kHelmetSlot});
    }
    AddAnimator(root);
    auto& ragdoll = root.AddComponent<Ragdoll>();
    ragdoll.ignoreLayers = LayerBit("Player") | LayerBit("Bike");
    // Comes after the loop because RagdollBones looks the bones up below the root and leaves out
    // those it can't find.
    ragdoll.Build(RagdollBones(root));
    return root;
}

std::vector<RagdollBone> RiderRig::RagdollBones(const SceneObject& rider) {
    // Joint limits around the riding crouch, degrees: cone half-angle and twist, or hinge range.
    struct JointLimit {
        std::string_view bone;
        std::string_view parent;
        RagdollJointKind kind;
        // The meaning of `a` and `b` depends on `kind`: lowest and highest angle for a hinge,
        // swing and twist limits for a cone. The elbow's -50 and 70 are a range, while the spine's
        // 35 and 25 are two separate limits.
        float a;
        float b;
    };
    // Parents come before their children, and the parent column has to agree with the hierarchy
    // made in Build; the pelvis has an empty parent because it starts the chain.
    static constexpr JointLimit kJoints[] = {
        {kPelvis, "", RagdollJointKind::ConeTwist, 0.0f, 0.0f},
        {kSpine, kPelvis, RagdollJointKind::ConeTwist, 35.0f, 25.0f},
        {kHead, kSpine, RagdollJointKind::ConeTwist, 45.0f, 40.0f},
        {kUpperArmLeft, kSpine, RagdollJointKind::ConeTwist, 80.0f, 50.0f},
        {kLowerArmLeft, kUpperArmLeft, RagdollJointKind::Hinge, -50.0f, 70.0f},
        {kHandLeft, kLowerArmLeft, RagdollJointKind::ConeTwist, 40.0f, 30.0f},
        {kUpperArmRight, kSpine, RagdollJointKind::ConeTwist, 80.0f, 50.0f},
        {kLowerArmRight, kUpperArmRight, RagdollJointKind::Hinge, -50.0f, 70.0f},
        {kHandRight, kLowerArmRight, RagdollJointKind::ConeTwist, 40.0f, 30.0f},
        {kUpperLegLeft, kPelvis, RagdollJointKind::ConeTwist, 60.0f, 25.0f},
        {kLowerLegLeft, kUpperLegLeft, RagdollJointKind::Hinge, -60.0f, 60.0f},
        {kFootLeft, kLowerLegLeft, RagdollJointKind::ConeTwist, 30.0f, 15.0f},
        {kUpperLegRight, kPelvis, RagdollJointKind::ConeTwist, 60.0f, 25.0f},
        {kLowerLegRight, kUpperLegRight, RagdollJointKind::Hinge, -60.0f, 60.0f},
        {kFootRight, kLowerLegRight, RagdollJointKind::ConeTwist, 30.0f, 15.0f},
    };
    std::vector<RagdollBone> bones;
    for (const JointLimit& joint : kJoints) {
        SceneObject* object = FindBone(rider, joint.bone);
        const RiderBodyPart* part = object ? object->GetComponent<RiderBodyPart>() : nullptr;
        // A bone that is absent or has no RiderBodyPart is left out, so the result can be shorter
        // than the table.
        if (!part) continue;
        RagdollBone bone;
        bone.bone = std::string(joint.bone);
        bone.parent = std::string(joint.parent);
        bone.mass = part->mass;
        bone.radius = part->radius;
        bone.length = part->length;
        bone.joint = joint.kind;
        if (joint.kind == RagdollJointKind::Hinge) {
            bone.hingeMin = joint.a;
            bone.hingeMax = joint.b;
        } else {
            bone.swingLimit = joint.a;
            bone.twistLimit = joint.b;
        }
        bones.push_back(std::move(bone));
    }
    return bones;
}

SceneObject* RiderRig::FindBone(const SceneObject& rider, std::string_view bone) {
    return FindBelow(rider, bone);
}

}  // namespace tr
