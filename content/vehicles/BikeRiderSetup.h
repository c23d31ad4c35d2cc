#pragma once

#include "platform/core/Vector3.h"
#include "platform/scene/SceneObject.h"

namespace tr {

class SoundBank;

/// The rider's logic on a built bike: the crash sound, the body sensor (a trigger a little larger
/// than the body shell) and the BikeAnimation linked to the rider, its pelvis, and the grips and
/// pegs its hands and feet hold.
class BikeRiderSetup {
public:
    static constexpr std::string_view kCrashSensor = "CrashSensor";
    static constexpr std::string_view kCrashSound = "CrashSound";

    /// `shellSize` and `shellCentre` are the body shell's box in the root's space, metres.
    static void Add(SceneObject& root, SoundBank& bank, const Vector3& shellSize, const Vector3& shellCentre);
};

}  // namespace tr
