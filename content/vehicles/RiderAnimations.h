#pragma once

#include <memory>

#include "platform/anim/Animator.h"

namespace tr {

/// The rider's animator controller: riding, leaning left and right, wheelie, reversing, a foot
/// down when slow, and a tuck in the air, blended on "speed" (mph, negative reversing),
/// "right" (steer, −1..1), "wheelie" (0..1) and "grounded".
class RiderAnimations {
public:
    static std::shared_ptr<const AnimatorController> Controller();
};

}  // namespace tr
