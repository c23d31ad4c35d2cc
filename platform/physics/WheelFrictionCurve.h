#pragma once

namespace tr {

/// A tyre's force against slip: rising to the extremum, easing to the asymptote, flat beyond.
/// Values are friction coefficients (force per newton of tyre load); `stiffness` multiplies both.
struct WheelFrictionCurve {
    /// Slip at the peak (> 0).
    float extremumSlip = 1.0f;
    float extremumValue = 1.0f;
    /// Slip from which the value stays at the asymptote (> extremumSlip).
    float asymptoteSlip = 2.0f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;

    /// The signed coefficient for a signed slip: odd in the slip, stiffness included.
    /// `linear` gives the comparison model: a straight rise to the extremum, then flat.
    float Evaluate(float slip, bool linear = false) const;
    /// The peak coefficient, stiffness included.
    float Peak() const;

    /// The usual rolling-direction curve (extremum 0.4 / 1, asymptote 0.8 / 0.5).
    static WheelFrictionCurve DefaultForward();
    /// The usual sideways curve (extremum 0.2 / 1, asymptote 0.5 / 0.75).
    static WheelFrictionCurve DefaultSideways();
};

}  // namespace tr
