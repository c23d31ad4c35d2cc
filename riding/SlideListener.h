#pragma once

#include <string>

namespace tr {

/// Hears how the bike's rear tyre slides, once a frame while it touches the ground (the drift
/// scoring). A component on the bike implements it and is linked as the bike's `DriftCounter`.
class SlideListener {
public:
    virtual ~SlideListener() = default;
    /// The rear wheel is `braking` (brake torque on it) and its contact patch slides at
    /// `combinedSlip` m/s over ground with collider tag `groundTag` on layer `groundLayer`.
    virtual void ReportBikeSlide(bool braking, float combinedSlip, const std::string& groundTag,
                                 int groundLayer) = 0;

protected:
    SlideListener() = default;
};

}  // namespace tr
