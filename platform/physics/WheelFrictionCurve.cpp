/*
 * Turns tyre slip into a signed friction coefficient by evaluating a piecewise curve on the slip's
 * magnitude, then applying stiffness and the slip's sign.
 */
#include "platform/physics/WheelFrictionCurve.h"

#include <cmath>

namespace tr {

float WheelFrictionCurve::Evaluate(float slip, bool linear) const {
    if (!std::isfinite(slip)) return 0.0f;
    float s = std::fabs(slip);
    float eS = extremumSlip > 1e-6f ? extremumSlip : 1e-6f;
    // An asymptote at or below the extremum collapses onto it, so the easing branch is never
    // entered and its divisor cannot be zero.
    float aS = asymptoteSlip > eS ? asymptoteSlip : eS;
    float value;
    if (linear) {
        value = s < eS ? extremumValue * s / eS : extremumValue;
    } else if (s < eS) {
        float a = s / eS;
        // Slope is zero at a = 1, meeting the easing branch smoothly; a = 0.5 gives 0.625 of the
        // extremum.
        value = extremumValue * (-a * a * a + a * a + a);
    } else if (s < aS) {
        float a = (s - eS) / (aS - eS);
        value = extremumValue + (asymptoteValue - extremumValue) * (3.0f * a * a - 2.0f * a * a * a);
    } else {
        value = asymptoteValue;
    }
    value *= stiffness;
    return slip < 0.0f ? -value : value;
}

float WheelFrictionCurve::Peak() const {
    float peak = extremumValue > asymptoteValue ? extremumValue : asymptoteValue;
    return peak * stiffness;
}

WheelFrictionCurve WheelFrictionCurve::DefaultForward() { return {0.4f, 1.0f, 0.8f, 0.5f, 1.0f}; }

WheelFrictionCurve WheelFrictionCurve::DefaultSideways() { return {0.2f, 1.0f, 0.5f, 0.75f, 1.0f}; }

}  // namespace tr
