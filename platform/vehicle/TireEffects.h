#pragma once

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

namespace tr {

class WheelCollider;

/// One tyre-mark update of a wheel that is leaving marks.
struct TireMarkSample {
    /// Index into the car's wheels (CarController::Wheels()).
    int wheelIndex = 0;
    /// Where the mark goes and the ground's normal there.
    Vector3 point;
    Vector3 normal;
    /// The wheel is braked (brake or handbrake torque on it).
    bool braking = false;
    /// How fast the tyre's contact patch slides over the ground, m/s (rolling and sideways slip
    /// together).
    float combinedSlip = 0.0f;
    /// The ground's material: the tag and layer of the collider under the wheel.
    std::string groundTag;
    int groundLayer = 0;
};

/// Skid marks and tyre smoke for the wheels of the CarController on the same object. A wheel
/// skids while it is grounded and its slip passes either threshold; while it skids it leaves marks
/// and smokes, and every `markInterval` seconds it reports a TireMarkSample through
/// OnTireMarkUpdate (the hook the game's drift scoring listens to).
class TireEffects : public Component {
public:
    /// The skid-time test: has any tyre been skidding for longer than `seconds`?
    bool IsAnyTireSkiddingLongerThan(float seconds) const;
    bool IsSkidding(int wheel) const;
    /// Seconds the wheel has been skidding without a break (0 when it is not).
    float SkidTime(int wheel) const;
    /// Smoke emission of a wheel, 0 .. 1.
    float SmokeAmount(int wheel) const;
    int WheelCount() const { return static_cast<int>(wheels_.size()); }

    /// Raised per wheel at the mark interval while the wheel leaves marks.
    Event<const TireMarkSample&> OnTireMarkUpdate;

    /// Rolling slip beyond which a wheel skids (slip ratio).
    float forwardSlipThreshold = 0.5f;
    /// Sideways slip beyond which a wheel skids, radians.
    float sidewaysSlipThreshold = 0.25f;
    /// Seconds between tyre-mark updates of a wheel.
    float markInterval = 0.05f;
    /// Sliding speed at which the smoke is thickest, m/s.
    float fullSmokeSlip = 10.0f;

    /// How fast a wheel's contact patch slides over the ground, m/s (0 in the air).
    static float SlidingSpeed(const WheelCollider& wheel);

    void Update() override;
    void OnDisable() override;

private:
    struct WheelState {
        bool skidding = false;
        float skidTime = 0.0f;
        float markTimer = 0.0f;
        float smoke = 0.0f;
    };
    std::vector<WheelState> wheels_;
};

}  // namespace tr
