/*
 * Poses a skeleton from a blend tree of clips, then bends its limbs towards IK goals. Setters only
 * store parameters and goals; Evaluate does the work: it binds if needed, advances the time,
 * gathers clip weights down the tree, writes the blended pose, raises OnAnimatorIK and solves the
 * limbs. Binding resolves names to indices once, and the bone arrays and cached clip rows share
 * those indices. Changing the controller or a limb clears bound_, so the tables are rebuilt at the
 * next Evaluate.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/anim/AnimationSystem.h"
#include "platform/anim/TwoBoneIK.h"
#include "platform/core/Log.h"
#include "platform/core/Profile.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace tr {
namespace {

// Depth-first search that leaves out the root itself; when names repeat, the first match in that
// order wins.
Transform* FindBelow(const Transform& root, std::string_view name) {
    for (Transform* child : root.Children()) {
        if (child->GetObject().Name() == name) return child;
        if (Transform* found = FindBelow(*child, name)) return found;
    }
    return nullptr;
}

/// Normalised linear blend of `q` into the running sum, on the sum's side of the sphere.
void Accumulate(Quaternion& sum, const Quaternion& q, float weight) {
    // q and -q are the same rotation, so one on the far side is negated or the two would cancel.
    // With a sum of w 0.5 and q of w -1 at weight 0.5, the sign makes the sum 1 instead of 0.
    float sign = Quaternion::Dot(sum, q) < 0.0f ? -1.0f : 1.0f;
    sum.x += q.x * weight * sign;
    sum.y += q.y * weight * sign;
    sum.z += q.z * weight * sign;
    sum.w += q.w * weight * sign;
}

Quaternion Normalised(const Quaternion& q) {
    float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // A sum that has cancelled out has no direction to scale; identity leaves the bone at its bind
    // rotation.
    if (length < 1e-8f) return Quaternion::Identity();
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

}  // namespace

int AnimatorController::ClipIndex(std::string_view name) const {
    for (std::size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) return static_cast<int>(i);
    return -1;
}

// Returns the first problem found, or an empty string when the controller can be used.
std::string AnimatorController::Validate() const {
    std::string problem = tree.Validate(static_cast<int>(clips.size()));
    if (!problem.empty()) return problem;
    for (const BlendTree::Node& node : tree.nodes) {
        // A node with a clip is a leaf and reads no parameter, so its parameter name is not
        // checked.
        if (node.clip >= 0) continue;
        bool known = std::any_of(parameters.begin(), parameters.end(),
                                 [&](const AnimatorParameter& p) { return p.name == node.parameter; });
        if (!known) return "the tree blends on the unknown parameter \"" + node.parameter + "\"";
    }
    for (const AnimationClip& clip : clips) {
        if (clip.keys.empty()) return "clip \"" + clip.name + "\" has no keys";
        // Times must rise strictly. The negated comparison also refuses a NaN time, which a plain
        // less-or-equal test would let through.
        for (std::size_t i = 1; i < clip.keys.size(); ++i)
            if (!(clip.keys[i].time > clip.keys[i - 1].time))
                return "clip \"" + clip.name + "\" keys do not ascend";
    }
    return {};
}

// A refused controller leaves the old one, its parameter values and the binding untouched. Null is
// accepted and removes the controller.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    if (controller) {
        std::string problem = controller->Validate();
        if (!problem.empty()) {
            Log::Errorf("Animator on {}: controller refused: {}", GetObject().Name(), problem);
            return;
        }
    }
    controller_ = std::move(controller);
    parameters_.clear();
    if (controller_) {
        // Values start again from the defaults, so anything set on the previous controller is
        // lost. Bools are kept as exactly 0 or 1: a default of 0.3 becomes 1.
        for (const AnimatorParameter& p : controller_->parameters)
            parameters_.push_back(
                {p.name, p.isBool, p.isBool ? (p.defaultValue != 0.0f ? 1.0f : 0.0f) : p.defaultValue});
    }
    bound_ = false;
}

// The bone names are only looked up in Bind, so a wrong one is reported at the next Evaluate and
// not here.
void Animator::SetIKLimb(AvatarIKGoal goal, IKLimb limb) {
    limbs_[static_cast<std::size_t>(goal)] = std::move(limb);
    bound_ = false;
}

// The lookup used by the setters warns about an unknown name; the const one used by the getters
// stays quiet and they return 0 or false.
Animator::Parameter* Animator::FindParameter(std::string_view name) {
    for (Parameter& p : parameters_)
        if (p.name == name) return &p;
    Log::Warningf("Animator on {}: no parameter \"{}\"", GetObject().Name(), name);
    return nullptr;
}

const Animator::Parameter* Animator::FindParameter(std::string_view name) const {
    for (const Parameter& p : parameters_)
        if (p.name == name) return &p;
    return nullptr;
}

void Animator::SetFloat(std::string_view name, float value) {
    Parameter* p = FindParameter(name);
    // Setting a bool parameter as a float is ignored without a message, as is the reverse in
    // SetBool.
    if (!p || p->isBool) return;
    // A NaN would fail the threshold tests in CollectWeights, and a node taking it over would pass
    // no weight to its children.
    if (!std::isfinite(value)) {
        Log::Warningf("Animator on {}: \"{}\" keeps {} instead of a non-finite value", GetObject().Name(),
                      name, p->value);
        return;
    }
    p->value = value;
}

float Animator::GetFloat(std::string_view name) const {
    const Parameter* p = FindParameter(name);
    return p && !p->isBool ? p->value : 0.0f;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (Parameter* p = FindParameter(name); p && p->isBool) p->value = value ? 1.0f : 0.0f;
}

bool Animator::GetBool(std::string_view name) const {
    const Parameter* p = FindParameter(name);
    return p && p->isBool && p->value != 0.0f;
}

// Evaluate overwrites the position and rotation of each bound limb's goal just before it raises
// OnAnimatorIK, so these two setters take effect only when called from that callback.
void Animator::SetIKPosition(AvatarIKGoal goal, const Vector3& position) { GoalOf(goal).position = position; }
void Animator::SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation) {
    GoalOf(goal).rotation = rotation;
}
// Unlike positions and rotations, the weights are not reset between passes; a limb stays pulled
// until its weight is set back to 0.
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    GoalOf(goal).positionWeight = std::clamp(weight, 0.0f, 1.0f);
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
    GoalOf(goal).rotationWeight = std::clamp(weight, 0.0f, 1.0f);
}

// Knows only the bones that the clips and limbs name, and none before the first Evaluate.
Transform* Animator::Bone(std::string_view name) const {
    for (std::size_t i = 0; i < boneNames_.size(); ++i)
        if (boneNames_[i] == name) return bones_[i];
    return nullptr;
}

// Finds a bone or adds it. The four bone arrays grow together, so one index serves them all. A
// missing bone is not remembered and warns at each lookup.
int Animator::BoneIndex(std::string_view name) {
    for (std::size_t i = 0; i < boneNames_.size(); ++i)
        if (boneNames_[i] == name) return static_cast<int>(i);
    Transform* bone = FindBelow(GetTransform(), name);
    if (!bone) {
        Log::Warningf("Animator on {}: no bone \"{}\"", GetObject().Name(), name);
        return -1;
    }
    boneNames_.emplace_back(name);
    bones_.push_back(bone);
    bindRotations_.push_back(bone->LocalRotation());
    bindPositions_.push_back(bone->LocalPosition());
    return static_cast<int>(bones_.size()) - 1;
}

void Animator::Bind() {
    boneNames_.clear();
    bones_.clear();
    bindRotations_.clear();
    bindPositions_.clear();
    clips_.clear();
    // This first walk only registers bones, so that the indices are settled before the offset rows
    // below are sized by them.
    if (controller_) {
        for (const AnimationClip& clip : controller_->clips)
            for (const AnimationClip::Key& key : clip.keys)
                for (const BoneKey& bone : key.pose.bones)
                    BoneIndex(bone.bone);
    }
    for (std::size_t g = 0; g < limbs_.size(); ++g) {
        const IKLimb& limb = limbs_[g];
        BoundLimb bound;
        if (!limb.upper.empty()) {
            int upper = BoneIndex(limb.upper), lower = BoneIndex(limb.lower), end = BoneIndex(limb.end);
            // A limb is bound only when all three bones exist; otherwise its pointers stay null
            // and SolveIK passes it over.
            if (upper >= 0 && lower >= 0 && end >= 0)
                bound = {bones_[static_cast<std::size_t>(upper)], bones_[static_cast<std::size_t>(lower)],
                         bones_[static_cast<std::size_t>(end)], limb.poleHint};
        }
        boundLimbs_[g] = bound;
    }
    if (controller_) {
        for (const AnimationClip& clip : controller_->clips) {
            ClipCache cache;
            cache.length = clip.Length();
            cache.loop = clip.loop;
            for (const AnimationClip::Key& key : clip.keys) {
                cache.times.push_back(key.time);
                // One row per key with one offset per bone; a bone the key does not list keeps
                // identity, which is its bind rotation.
                std::vector<Quaternion> offsets(bones_.size(), Quaternion::Identity());
                for (const BoneKey& bone : key.pose.bones) {
                    int index = BoneIndex(bone.bone);
                    if (index >= 0) offsets[static_cast<std::size_t>(index)] = bone.offset;
                }
                cache.offsets.push_back(std::move(offsets));
            }
            clips_.push_back(std::move(cache));
        }
        // Bones met while caching a later clip are missing from the earlier ones' rows.
        for (ClipCache& cache : clips_)
            for (auto& offsets : cache.offsets)
                offsets.resize(bones_.size(), Quaternion::Identity());
        nodeParameters_.clear();
        for (const BlendTree::Node& node : controller_->tree.nodes) {
            // Stays -1 for clip leaves, which have no parameter to follow.
            int index = -1;
            for (std::size_t p = 0; p < parameters_.size(); ++p)
                if (node.clip < 0 && parameters_[p].name == node.parameter) index = static_cast<int>(p);
            nodeParameters_.push_back(index);
        }
        nodeValues_.assign(controller_->tree.nodes.size(), 0.0f);
        // Marked unset so that each node jumps to its parameter on the first visit instead of
        // easing up from 0.
        nodeValueSet_.assign(controller_->tree.nodes.size(), false);
    }
    bound_ = true;
}

// Splits a weight down the tree. Each blend node shares its whole weight among at most two
// children, so a start of 1 at the root still adds up to 1 over the clips. A node's eased value
// moves only when the node is reached, so a branch without weight keeps its last value.
void Animator::CollectWeights(int nodeIndex, float weight, float deltaTime) {
    const BlendTree::Node& node = controller_->tree.nodes[static_cast<std::size_t>(nodeIndex)];
    if (node.clip >= 0) {
        // A clip reached along several branches gets one entry with the summed weight, so
        // ApplyPose samples it once.
        for (ClipWeight& existing : weights_) {
            if (existing.clip == node.clip) {
                existing.weight += weight;
                return;
            }
        }
        weights_.push_back({node.clip, weight});
        return;
    }
    auto slot = static_cast<std::size_t>(nodeIndex);
    int parameter = nodeParameters_[slot];
    float target = parameter >= 0 ? parameters_[static_cast<std::size_t>(parameter)].value : 0.0f;
    float& value = nodeValues_[slot];
    if (!nodeValueSet_[slot] || node.followRate <= 0.0f) {
        value = target;
        nodeValueSet_[slot] = true;
    } else {
        // Moves at a fixed rate and lands exactly on the target. At a rate of 2 and a delta of
        // 0.05 the step is 0.1: 0.3 heading for 1 becomes 0.4, and 0.95 becomes 1 without
        // overshooting.
        float step = node.followRate * deltaTime;
        value = std::abs(target - value) <= step ? target : value + (target > value ? step : -step);
    }
    const std::vector<float>& thresholds = node.thresholds;
    std::size_t count = thresholds.size();
    // Outside the thresholds the end child takes the full weight. front() and back() need at least
    // one threshold; with just one, these two lines settle the matter and the loop is not needed.
    if (value <= thresholds.front()) return CollectWeights(node.children.front(), weight, deltaTime);
    if (value >= thresholds.back()) return CollectWeights(node.children.back(), weight, deltaTime);
    for (std::size_t i = 1; i < count; ++i) {
        if (value > thresholds[i]) continue;
        // With thresholds 0, 5 and 10, a value of 6 falls in the second span: t is 0.2, so the
        // middle child gets 0.8 of the weight and the last 0.2. A value right on a threshold gives
        // t of 1 and skips the lower child.
        float t = (value - thresholds[i - 1]) / (thresholds[i] - thresholds[i - 1]);
        if (t < 1.0f) CollectWeights(node.children[i - 1], weight * (1.0f - t), deltaTime);
        if (t > 0.0f) CollectWeights(node.children[i], weight * t, deltaTime);
        return;
    }
}

void Animator::ApplyPose() {
    // Starts at all zeros rather than identity, because zero marks a bone that no clip has reached
    // yet.
    std::vector<Quaternion> sums(bones_.size(), Quaternion{0.0f, 0.0f, 0.0f, 0.0f});
    for (const ClipWeight& w : weights_) {
        const ClipCache& clip = clips_[static_cast<std::size_t>(w.clip)];
        // At time 5 a looping clip of length 2 is sampled at 1, while one that does not loop holds
        // its last key at 2.
        float t = clip.length > 0.0f
                      ? (clip.loop ? std::fmod(time_, clip.length) : std::min(time_, clip.length))
                      : 0.0f;
        // next becomes the first key later than t. For keys at 0, 1 and 3 and t of 2, prev is the
        // key at 1, next the one at 3, and f is 0.5. Before the first key or past the last both
        // indices meet, the span is 0 and that key is used unblended.
        std::size_t next = 0;
        while (next < clip.times.size() && clip.times[next] <= t)
            ++next;
        std::size_t prev = next == 0 ? 0 : next - 1;
        if (next >= clip.times.size()) next = prev;
        float span = clip.times[next] - clip.times[prev];
        float f = span > 0.0f ? (t - clip.times[prev]) / span : 0.0f;
        for (std::size_t b = 0; b < bones_.size(); ++b) {
            Quaternion q = f > 0.0f ? Quaternion::Lerp(clip.offsets[prev][b], clip.offsets[next][b], f)
                                    : clip.offsets[prev][b];
            // The first clip to reach a bone decides the side of the sphere that later ones are
            // matched to.
            if (sums[b].w == 0.0f && sums[b].x == 0.0f && sums[b].y == 0.0f && sums[b].z == 0.0f) {
                sums[b] = {q.x * w.weight, q.y * w.weight, q.z * w.weight, q.w * w.weight};
            } else {
                Accumulate(sums[b], q, w.weight);
            }
        }
    }
    for (std::size_t b = 0; b < bones_.size(); ++b) {
        Quaternion offset = weights_.empty() ? Quaternion::Identity() : Normalised(sums[b]);
        // Both values are written from the bind pose and not from the current one, so offsets do
        // not pile up from frame to frame and earlier changes to these bones are undone.
        bones_[b]->SetLocalPosition(bindPositions_[b]);
        bones_[b]->SetLocalRotation(bindRotations_[b] * offset);
    }
}

void Animator::SolveIK() {
    for (std::size_t g = 0; g < boundLimbs_.size(); ++g) {
        const BoundLimb& limb = boundLimbs_[g];
        const Goal& goal = goals_[g];
        if (!limb.upper) continue;
        if (goal.positionWeight > 0.0f) {
            // The weight moves the target, not the result: with the end bone at x 0, the goal at x
            // 4 and a weight of 0.25, the limb reaches for x 1.
            Vector3 target = Vector3::Lerp(limb.end->Position(), goal.position, goal.positionWeight);
            // The hint is given in the animator's own space and turned into world space here; a
            // zero hint is passed on as zero.
            Vector3 pole = limb.poleHint.SqrMagnitude() > 0.0f
                               ? GetTransform().TransformDirection(limb.poleHint)
                               : Vector3::Zero();
            TwoBoneIK::Solve(*limb.upper, *limb.lower, *limb.end, target, pole);
        }
        // Done after the position, since solving turns the upper bones and carries the end bone
        // round with them.
        if (goal.rotationWeight > 0.0f)
            limb.end->SetRotation(
                Quaternion::Slerp(limb.end->Rotation(), goal.rotation, goal.rotationWeight));
    }
}

void Animator::Evaluate(float deltaTime) {
    TR_PROFILE_SCOPE("Animator");
    if (!bound_) Bind();
    // Without a controller or tree nodes no pose is written, but the callback and IK still run on
    // the bones as they stand.
    if (controller_ && !controller_->tree.nodes.empty()) {
        time_ += std::max(0.0f, deltaTime) * speed;
        weights_.clear();
        CollectWeights(0, 1.0f, deltaTime);
        ApplyPose();
    }
    // Goals start at the limb's freshly animated pose, so a callback that sets only a weight
    // leaves the limb where the clip put it. This has to follow ApplyPose.
    for (std::size_t g = 0; g < boundLimbs_.size(); ++g) {
        if (!boundLimbs_[g].end) continue;
        goals_[g].position = boundLimbs_[g].end->Position();
        goals_[g].rotation = boundLimbs_[g].end->Rotation();
    }
    OnAnimatorIK.Raise(*this);
    if (!IsActiveAndEnabled()) return;  // the callback switched the animator off
    SolveIK();
}

void Animator::OnEnable() {
    // Without an engine there is no system to join, and the animator is then not evaluated by the
    // pass.
    if (AnimationSystem* system = AnimationSystem::Current()) system->Add(*this);
}

void Animator::OnDisable() {
    if (AnimationSystem* system = AnimationSystem::Current()) system->Remove(*this);
}

}  // namespace tr
