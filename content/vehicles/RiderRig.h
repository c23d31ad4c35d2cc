#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "platform/anim/Ragdoll.h"
#include "platform/core/Color.h"
#include "platform/core/Vector3.h"
#include "platform/scene/SceneObject.h"

namespace tr {

/// Where the rider sits and reaches on one bike, in the space of the object the rider is built
/// under (the bike's main body), metres.
struct RiderPose {
    Vector3 seat{0.0f, 0.85f, -0.15f};
    Vector3 leftGrip{-0.32f, 1.05f, 0.45f};
    Vector3 rightGrip{0.32f, 1.05f, 0.45f};
    Vector3 leftPeg{-0.2f, 0.35f, -0.1f};
    Vector3 rightPeg{0.2f, 0.35f, -0.1f};
    /// Suit and helmet colours.
    Color suit{0.12f, 0.12f, 0.14f};
    Color helmet{0.85f, 0.1f, 0.1f};
};

/// Builds the rider: a root object "Player" with the bones the animator drives, each bone an
/// object with a RiderBodyPart and its low-poly shape; the root carries the Animator (riding
/// controller, IK limbs ending in the hands and feet, whose origins are the wrists and ankles)
/// and the Ragdoll built from the riding pose.
class RiderRig {
public:
    static constexpr std::string_view kRoot = "Player";
    static constexpr std::string_view kPelvis = "Pelvis";
    static constexpr std::string_view kSpine = "Spine";
    static constexpr std::string_view kHead = "Head";
    static constexpr std::string_view kUpperArmLeft = "UpperArmLeft";
    static constexpr std::string_view kLowerArmLeft = "LowerArmLeft";
    static constexpr std::string_view kUpperArmRight = "UpperArmRight";
    static constexpr std::string_view kLowerArmRight = "LowerArmRight";
    static constexpr std::string_view kUpperLegLeft = "UpperLegLeft";
    static constexpr std::string_view kLowerLegLeft = "LowerLegLeft";
    static constexpr std::string_view kUpperLegRight = "UpperLegRight";
    static constexpr std::string_view kLowerLegRight = "LowerLegRight";
    static constexpr std::string_view kHandLeft = "HandLeft";
    static constexpr std::string_view kHandRight = "HandRight";
    static constexpr std::string_view kFootLeft = "FootLeft";
    static constexpr std::string_view kFootRight = "FootRight";
    /// Every bone, parents before their children.
    static constexpr std::array<std::string_view, 15> kBones = {
        kPelvis,       kSpine,         kHead,          kUpperArmLeft,  kLowerArmLeft,
        kHandLeft,     kUpperArmRight, kLowerArmRight, kHandRight,     kUpperLegLeft,
        kLowerLegLeft, kFootLeft,      kUpperLegRight, kLowerLegRight, kFootRight};

    /// Builds the rider under `parent` on its layer and returns the root.
    static SceneObject& Build(Transform& parent, const RiderPose& pose);
    /// The ragdoll's bones and joints, from the RiderBodyPart values below `rider`.
    static std::vector<RagdollBone> RagdollBones(const SceneObject& rider);
    /// The bone of that name anywhere below `rider`, or null.
    static SceneObject* FindBone(const SceneObject& rider, std::string_view bone);
};

}  // namespace tr
