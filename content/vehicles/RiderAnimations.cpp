#include "content/vehicles/RiderAnimations.h"

#include <string>
#include <utility>

#include "content/vehicles/RiderRig.h"

namespace tr {
namespace {

/// Offsets from the riding crouch the rig is built in, Euler degrees about each bone's own axes
/// (+Y runs along the bone; +X tips it forward, +Z rolls it to the rider's left).
BoneKey Turn(std::string_view bone, float x, float y, float z) {
    return {std::string(bone), Quaternion::Euler(x, y, z)};
}

AnimationPose Ride() { return {{Turn(RiderRig::kSpine, 2.0f, 0.0f, 0.0f)}}; }

AnimationPose Breathe() {
    return {{Turn(RiderRig::kSpine, -1.0f, 0.0f, 0.0f), Turn(RiderRig::kHead, 2.0f, 0, 0)}};
}

/// Hanging off into the turn: hips and shoulders go in, the head stays nearer level.
AnimationPose Lean(float side) {
    return {{Turn(RiderRig::kPelvis, 0.0f, 0.0f, -8.0f * side),
             Turn(RiderRig::kSpine, 4.0f, 6.0f * side, -14.0f * side),
             Turn(RiderRig::kHead, 0.0f, 8.0f * side, 12.0f * side)}};
}

/// Weight back over the rear wheel, arms long, chin up.
AnimationPose Wheelie() {
    return {{Turn(RiderRig::kPelvis, -3.0f, 0.0f, 0.0f), Turn(RiderRig::kSpine, -8.0f, 0.0f, 0.0f),
             Turn(RiderRig::kHead, -14.0f, 0.0f, 0.0f)}};
}

/// Paddling backwards: both legs down and forward, feet on the ground.
AnimationPose Reverse() {
    return {{Turn(RiderRig::kSpine, -6.0f, 0.0f, 0.0f), Turn(RiderRig::kHead, 0.0f, 0.0f, 0.0f),
             Turn(RiderRig::kUpperLegLeft, 45.0f, 0.0f, 8.0f),
             Turn(RiderRig::kLowerLegLeft, -60.0f, 0.0f, 0.0f),
             Turn(RiderRig::kUpperLegRight, 45.0f, 0.0f, -8.0f),
             Turn(RiderRig::kLowerLegRight, -60.0f, 0.0f, 0.0f)}};
}

/// Rolling slowly or stopped: the left foot reaches for the ground.
AnimationPose FootDown() {
    return {{Turn(RiderRig::kSpine, -4.0f, 0.0f, 3.0f), Turn(RiderRig::kUpperLegLeft, 50.0f, 0.0f, 12.0f),
             Turn(RiderRig::kLowerLegLeft, -70.0f, 0.0f, 0.0f)}};
}

/// Off the ground: up on the pegs, elbows loose.
AnimationPose Air() {
    return {{Turn(RiderRig::kPelvis, 6.0f, 0.0f, 0.0f), Turn(RiderRig::kSpine, 10.0f, 0.0f, 0.0f),
             Turn(RiderRig::kHead, -8.0f, 0.0f, 0.0f)}};
}

AnimationClip Riding() {
    AnimationClip clip;
    clip.name = "Ride";
    clip.keys = {{0.0f, Ride()}, {1.2f, Breathe()}, {2.4f, Ride()}};
    return clip;
}

}  // namespace

std::shared_ptr<const AnimatorController> RiderAnimations::Controller() {
    static const std::shared_ptr<const AnimatorController> controller = [] {
        auto c = std::make_shared<AnimatorController>();
        c->clips = {Riding(),
                    AnimationClip::Still("LeanLeft", Lean(-1.0f)),
                    AnimationClip::Still("LeanRight", Lean(1.0f)),
                    AnimationClip::Still("Wheelie", Wheelie()),
                    AnimationClip::Still("Reverse", Reverse()),
                    AnimationClip::Still("FootDown", FootDown()),
                    AnimationClip::Still("Air", Air())};
        BlendTree& tree = c->tree;
        auto clip = [&](std::string_view name) { return tree.AddClip(c->ClipIndex(name)); };
        int lean =
            tree.AddBlend("right", {clip("LeanLeft"), clip("Ride"), clip("LeanRight")}, {-1.0f, 0.0f, 1.0f});
        int riding = tree.AddBlend("wheelie", {lean, clip("Wheelie")}, {0.0f, 1.0f}, 3.0f);
        int moving =
            tree.AddBlend("speed", {clip("Reverse"), clip("FootDown"), riding}, {-3.0f, 2.0f, 15.0f}, 60.0f);
        int root = tree.AddBlend("grounded", {clip("Air"), moving}, {0.0f, 1.0f}, 4.0f);
        tree.SetRoot(root);
        c->parameters = {{"speed", false, 0.0f},
                         {"right", false, 0.0f},
                         {"grounded", true, 1.0f},
                         {"wheelie", false, 0.0f}};
        return c;
    }();
    return controller;
}

}  // namespace tr
