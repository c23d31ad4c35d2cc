/*
 * Update reads the ground hit of each car wheel and keeps its skid time, smoke and mark timer
 * under the same index. The queries read only this stored state, so they answer for the last
 * update. A wheel that stops skidding has its state cleared, and disabling the component clears
 * them all. SlidingSpeed turns slip into metres per second, which feeds both the smoke and the
 * mark samples.
 */
#include "platform/vehicle/TireEffects.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/SceneObject.h"
#include "platform/vehicle/CarController.h"

namespace tr {

float TireEffects::SlidingSpeed(const WheelCollider& wheel) {
    WheelHit hit;
    if (!wheel.GetGroundHit(hit)) return 0.0f;
    Rigidbody* body = wheel.GetObject().GetComponentInParent<Rigidbody>();
    if (!body) return 0.0f;
    // The floor lets a wheel spinning under a standing car still get a sliding speed; without it
    // the product with the slip would be 0.
    float along = std::max(std::fabs(Vector3::Dot(body->GetPointVelocity(hit.point), hit.forwardDir)),
                           WheelCollider::kMinSlipSpeed);
    float rolling = hit.forwardSlip * along;
    // The slip is an angle, so its tangent times the forward speed is the sideways speed. The
    // clamp stays short of a quarter turn (about 1.571), where the tangent grows without bound and
    // changes sign. A rolling part of 3 m/s and a sideways part of 4 m/s combine to 5 m/s.
    float sideways = std::tan(std::clamp(hit.sidewaysSlip, -1.5f, 1.5f)) * along;
    return std::sqrt(rolling * rolling + sideways * sideways);
}

bool TireEffects::IsAnyTireSkiddingLongerThan(float seconds) const {
    for (const WheelState& wheel : wheels_) {
        if (wheel.skidding && wheel.skidTime > seconds) return true;
    }
    return false;
}

bool TireEffects::IsSkidding(int wheel) const {
    return wheel >= 0 && wheel < WheelCount() && wheels_[static_cast<std::size_t>(wheel)].skidding;
}

float TireEffects::SkidTime(int wheel) const {
    return wheel >= 0 && wheel < WheelCount() ? wheels_[static_cast<std::size_t>(wheel)].skidTime : 0.0f;
}

float TireEffects::SmokeAmount(int wheel) const {
    return wheel >= 0 && wheel < WheelCount() ? wheels_[static_cast<std::size_t>(wheel)].smoke : 0.0f;
}

void TireEffects::Update() {
    CarController* car = GetObject().GetComponent<CarController>();
    if (!car) return;
    const auto& carWheels = car->Wheels();
    wheels_.resize(carWheels.size());
    const float dt = Time::DeltaTime();
    for (std::size_t i = 0; i < carWheels.size(); ++i) {
        WheelState& state = wheels_[i];
        WheelCollider* wheel = carWheels[i].collider.Get();
        WheelHit hit;
        // A missing wheel counts as not grounded, so past the skidding test below the wheel
        // pointer is known to be set and the hit is filled in.
        bool grounded = wheel && wheel->GetGroundHit(hit);
        bool skidding = grounded && (std::fabs(hit.forwardSlip) > forwardSlipThreshold ||
                                     std::fabs(hit.sidewaysSlip) > sidewaysSlipThreshold);
        if (!skidding) {
            state = {};
            continue;
        }
        // note: the first skidding frame counts, so "longer than 0 s" holds from that frame on.
        state.skidTime += dt > 0.0f ? dt : 1e-6f;
        state.skidding = true;
        float slide = SlidingSpeed(*wheel);
        state.smoke = Mathf::Clamp01(slide / std::max(fullSmokeSlip, 0.01f));
        state.markTimer += dt;
        const float interval = std::max(markInterval, 0.005f);
        // A long frame reports once, not a burst.
        if (state.markTimer >= interval) {
            // Keeping the remainder holds the average rate: with an interval of 0.05 s, a timer at
            // 0.12 reports once and carries 0.02 over.
            state.markTimer = std::fmod(state.markTimer, interval);
            TireMarkSample sample;
            sample.wheelIndex = static_cast<int>(i);
            sample.point = hit.point;
            sample.normal = hit.normal;
            sample.braking = wheel->BrakeTorque() > 0.0f;
            sample.combinedSlip = slide;
            if (hit.collider) {
                sample.groundTag = hit.collider->GetObject().Tag();
                sample.groundLayer = hit.collider->GetObject().Layer();
            }
            // Listeners run inside the loop, so a query from one sees this frame's state for the
            // wheels up to this one and the previous state for those after it.
            OnTireMarkUpdate.Raise(sample);
        }
    }
}

void TireEffects::OnDisable() {
    for (WheelState& state : wheels_)
        state = {};
}

}  // namespace tr
