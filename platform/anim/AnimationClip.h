#pragma once

#include <string>
#include <vector>

#include "platform/core/Quaternion.h"

namespace tr {

/// One bone's rotation in a pose, as an offset from the bone's bind rotation (its local rotation
/// when the animator first bound the skeleton): local = bind × offset.
struct BoneKey {
    std::string bone;
    Quaternion offset = Quaternion::Identity();
};

/// A still pose: the listed bones turned by their offsets, every other bone at its bind rotation.
struct AnimationPose {
    std::vector<BoneKey> bones;
};

/// A key-framed clip: poses at times, blended linearly between neighbours. A clip of one key is a
/// still pose. Looping clips wrap their time at the last key's time.
struct AnimationClip {
    struct Key {
        /// Seconds from the start of the clip, ascending.
        float time = 0.0f;
        AnimationPose pose;
    };
    std::string name;
    std::vector<Key> keys;
    bool loop = true;

    /// A clip holding one still pose.
    static AnimationClip Still(std::string name, AnimationPose pose);
    /// Time of the last key, seconds (0 for a still pose).
    float Length() const { return keys.empty() ? 0.0f : keys.back().time; }
};

}  // namespace tr
