/*
 * Builds a small skeleton of scene objects in a test world and supplies matching body data for a
 * ragdoll on the same bones. The constructor creates the objects from the root down, because a
 * bone needs its parent's transform when it is made. The two halves meet through bone names alone,
 * so a name or an offset changed in one must be changed in the other.
 */
#pragma once

#include <string>
#include <vector>

#include "fixtures/TestWorld.h"
#include "platform/anim/Ragdoll.h"
#include "platform/core/Quaternion.h"
#include "platform/scene/SceneObject.h"

namespace tr::test {

/// A stick figure for the animation tests: "Figure" root, a pelvis at (0, 1, 0) with a spine and
/// head up, arms out to the sides (upper, lower, hand) and legs down (upper, lower, foot). Every
/// bone's local +Y runs along it.
struct AnimTestFigure {
    // Not owned: the scene holds the objects, and they outlive this struct until a test destroys
    // the root through the scene.
    SceneObject* root = nullptr;

    // Position and rotation are relative to the parent, so a bend in an upper bone carries
    // everything below it along.
    static SceneObject& Bone(SceneObject& parent, const std::string& name, const Vector3& localPosition,
                             const Quaternion& localRotation = Quaternion::Identity()) {
        SceneObject& bone = parent.GetScene().Create(name, &parent.GetTransform());
        bone.GetTransform().SetLocalPosition(localPosition);
        bone.GetTransform().SetLocalRotation(localRotation);
        return bone;
    }

    explicit AnimTestFigure(TestWorld& world, const Vector3& at = {0.0f, 1.0f, 0.0f}) {
        root = &world.Create("Figure");
        root->GetTransform().SetPosition(at);
        SceneObject& pelvis = Bone(*root, "Pelvis", Vector3::Zero());
        SceneObject& spine = Bone(pelvis, "Spine", {0.0f, 0.15f, 0.0f});
        Bone(spine, "Head", {0.0f, 0.5f, 0.0f});
        // Runs for side -1 and then 1, which mirrors the x offsets: the left shoulder sits at x =
        // -0.2 and the right one at 0.2.
        for (int side = -1; side <= 1; side += 2) {
            std::string s = side < 0 ? "Left" : "Right";
            // Arms hang down and slightly forward, elbows bent a little.
            SceneObject& upperArm = Bone(spine, "UpperArm" + s, {0.2f * side, 0.45f, 0.0f},
                                         Quaternion::Euler(170.0f, 0.0f, 0.0f));
            SceneObject& lowerArm =
                Bone(upperArm, "LowerArm" + s, {0.0f, 0.3f, 0.0f}, Quaternion::Euler(-20.0f, 0, 0));
            Bone(lowerArm, "Hand" + s, {0.0f, 0.28f, 0.0f});
            SceneObject& upperLeg = Bone(pelvis, "UpperLeg" + s, {0.1f * side, 0.0f, 0.0f},
                                         Quaternion::Euler(175.0f, 0.0f, 0.0f));
            // Angles add up down the chain: 175 and 10 degrees make 185, so the shin slants
            // slightly back while the thigh slants slightly forward.
            SceneObject& lowerLeg =
                Bone(upperLeg, "LowerLeg" + s, {0.0f, 0.45f, 0.0f}, Quaternion::Euler(10.0f, 0, 0));
            Bone(lowerLeg, "Foot" + s, {0.0f, 0.42f, 0.0f});
        }
    }

    // Parents come before their children, and tests pick entries by index, so the order matters.
    // There are 11 entries, since hands and feet get no body.
    static std::vector<RagdollBone> RagdollBones() {
        std::vector<RagdollBone> bones;
        auto add = [&](std::string bone, std::string parent, float mass, float radius, float length,
                       RagdollJointKind kind, float a, float b) {
            RagdollBone r;
            r.bone = std::move(bone);
            r.parent = std::move(parent);
            r.mass = mass;
            r.radius = radius;
            r.length = length;
            r.joint = kind;
            // The last two numbers are read by joint kind: a hinge takes them as its lowest and
            // highest angle, a cone-twist as its swing and twist limits.
            if (kind == RagdollJointKind::Hinge) {
                r.hingeMin = a;
                r.hingeMax = b;
            } else {
                r.swingLimit = a;
                r.twistLimit = b;
            }
            bones.push_back(r);
        };
        add("Pelvis", "", 12.0f, 0.13f, 0.15f, RagdollJointKind::ConeTwist, 0, 0);
        add("Spine", "Pelvis", 20.0f, 0.13f, 0.5f, RagdollJointKind::ConeTwist, 30.0f, 20.0f);
        add("Head", "Spine", 5.0f, 0.11f, 0.25f, RagdollJointKind::ConeTwist, 40.0f, 30.0f);
        for (std::string s : {"Left", "Right"}) {
            // Lengths repeat the offsets of the skeleton: 0.3 here is the distance from shoulder
            // to elbow.
            add("UpperArm" + s, "Spine", 2.5f, 0.05f, 0.3f, RagdollJointKind::ConeTwist, 70.0f, 40.0f);
            add("LowerArm" + s, "UpperArm" + s, 1.8f, 0.045f, 0.28f, RagdollJointKind::Hinge, -10.0f, 120.0f);
            add("UpperLeg" + s, "Pelvis", 8.0f, 0.07f, 0.45f, RagdollJointKind::ConeTwist, 60.0f, 20.0f);
            add("LowerLeg" + s, "UpperLeg" + s, 4.5f, 0.055f, 0.42f, RagdollJointKind::Hinge, -120.0f, 10.0f);
        }
        return bones;
    }
};

}  // namespace tr::test
