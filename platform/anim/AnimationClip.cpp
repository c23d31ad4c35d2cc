/*
 * Builds a clip with a single key at time zero, so its length is 0.
 */
#include "platform/anim/AnimationClip.h"

#include <utility>

namespace tr {

AnimationClip AnimationClip::Still(std::string name, AnimationPose pose) {
    AnimationClip clip;
    clip.name = std::move(name);
    clip.keys.push_back({0.0f, std::move(pose)});
    return clip;
}

}  // namespace tr
