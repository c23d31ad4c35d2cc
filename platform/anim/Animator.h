#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/BlendTree.h"
#include "platform/core/Event.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

namespace tr {

/// A named parameter of a controller with its starting value.
struct AnimatorParameter {
    std::string name;
    bool isBool = false;
    float defaultValue = 0.0f;
};

/// What an animator plays: its clips, the blend tree over them and its parameters.
struct AnimatorController {
    std::vector<AnimationClip> clips;
    BlendTree tree;
    std::vector<AnimatorParameter> parameters;

    /// Index of the clip of that name, or -1.
    int ClipIndex(std::string_view name) const;
    /// Empty when the controller is sound, else what is wrong.
    std::string Validate() const;
};

/// The four inverse-kinematics goals.
enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };
inline constexpr int kIKGoalCount = 4;

/// The bones of one limb: `upper` and `lower` are turned so that `end`'s origin (wrist, ankle)
/// reaches the goal.
struct IKLimb {
    std::string upper;
    std::string lower;
    std::string end;
    /// Where the middle joint (elbow, knee) bends to, in the animator object's space; zero keeps
    /// the animated bend.
    Vector3 poleHint;
};

/// Poses a skeleton of named bones below its object: every animation pass (after the late
/// updates) it blends the controller's clips by its parameters, raises OnAnimatorIK, then pulls
/// the limbs towards their goals. Switching the component off stops the passes; the bones keep
/// the last pose.
///
/// IK goals: the weights stay as set; the goal positions and rotations start every pass at the
/// animated pose of the limb's end bone, so a goal that the IK callback leaves alone holds the
/// animation (weight or not).
class Animator : public Component {
public:
    /// Binds the controller to the bones below this object (by name) on the next pass. The bind
    /// rotations and positions are the bones' local poses at that moment.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* Controller() const { return controller_.get(); }
    void SetIKLimb(AvatarIKGoal goal, IKLimb limb);

    // --- parameters (an unknown name logs a warning and changes nothing) --------------------------
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;

    // --- inverse kinematics (world space; weights 0..1) ------------------------------------------
    void SetIKPosition(AvatarIKGoal goal, const Vector3& position);
    void SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation);
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    Vector3 GetIKPosition(AvatarIKGoal goal) const { return GoalOf(goal).position; }
    Quaternion GetIKRotation(AvatarIKGoal goal) const { return GoalOf(goal).rotation; }
    float GetIKPositionWeight(AvatarIKGoal goal) const { return GoalOf(goal).positionWeight; }
    float GetIKRotationWeight(AvatarIKGoal goal) const { return GoalOf(goal).rotationWeight; }

    /// Raised once per pass after the pose and before the IK solve; set the goals here.
    Event<Animator&> OnAnimatorIK;

    /// Playback rate of the clips (1 = as authored).
    float speed = 1.0f;

    /// The bone of that name found at binding, or null.
    Transform* Bone(std::string_view name) const;
    /// The clip weights of the last pass.
    const std::vector<ClipWeight>& LastClipWeights() const { return weights_; }

    /// One animation pass over `deltaTime` game seconds. The animation system calls it.
    void Evaluate(float deltaTime);

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Parameter {
        std::string name;
        bool isBool = false;
        float value = 0.0f;
    };
    struct Goal {
        Vector3 position;
        Quaternion rotation = Quaternion::Identity();
        float positionWeight = 0.0f;
        float rotationWeight = 0.0f;
    };
    struct BoundLimb {
        Transform* upper = nullptr;
        Transform* lower = nullptr;
        Transform* end = nullptr;
        Vector3 poleHint;
    };
    /// One clip's keys with a rotation offset per bound bone.
    struct ClipCache {
        std::vector<float> times;
        std::vector<std::vector<Quaternion>> offsets;
        float length = 0.0f;
        bool loop = true;
    };

    Goal& GoalOf(AvatarIKGoal goal) { return goals_[static_cast<std::size_t>(goal)]; }
    const Goal& GoalOf(AvatarIKGoal goal) const { return goals_[static_cast<std::size_t>(goal)]; }
    Parameter* FindParameter(std::string_view name);
    const Parameter* FindParameter(std::string_view name) const;
    int BoneIndex(std::string_view name);
    void Bind();
    void CollectWeights(int node, float weight, float deltaTime);
    void ApplyPose();
    void SolveIK();

    std::shared_ptr<const AnimatorController> controller_;
    std::array<IKLimb, kIKGoalCount> limbs_;
    std::array<Goal, kIKGoalCount> goals_{};
    std::vector<Parameter> parameters_;
    bool bound_ = false;
    std::vector<std::string> boneNames_;
    std::vector<Transform*> bones_;
    std::vector<Quaternion> bindRotations_;
    std::vector<Vector3> bindPositions_;
    std::vector<ClipCache> clips_;
    std::array<BoundLimb, kIKGoalCount> boundLimbs_{};
    std::vector<int> nodeParameters_;
    std::vector<float> nodeValues_;
    std::vector<bool> nodeValueSet_;
    std::vector<ClipWeight> weights_;
    float time_ = 0.0f;
};

}  // namespace tr
