#pragma once

#include <string>

#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "riding/SlideListener.h"

namespace tr {

class TireEffects;
struct TireMarkSample;

/// Counts the drift of the vehicle it sits on and reports it to the mission manager: every
/// tyre-mark update of a braked wheel sliding faster than kDriftSlip on known ground adds one to
/// the drift; once no wheel has slid like that for kDriftLinger seconds the drift ends and is
/// banked. A car feeds it from its tyre effects (found on the same object when it is enabled);
/// the bike hands in its slide through ReportSlide.
class DriftScoreCounter : public Component, public SlideListener {
public:
    /// Sliding speed of the tyre above which a braked wheel drifts, m/s.
    static constexpr float kDriftSlip = 3.0f;
    /// Seconds a drift lingers after the slide stops.
    static constexpr float kDriftLinger = 2.0f;
    /// Seconds the linger timer is set to after a drift ended.
    static constexpr float kAfterDrift = 5.0f;

    /// Only vehicles with this set score drifts.
    bool useForDriftScore = true;
    /// The drift in progress, tyre-mark updates.
    float driftTime = 0.0f;
    /// Linger timer, seconds.
    float second = 0.0f;

    /// One slide sample: a wheel that is `braking`, sliding at `combinedSlip` m/s, on ground the
    /// game knows (`knownGround`: not water, not a trigger volume).
    void ReportSlide(bool braking, float combinedSlip, bool knownGround);
    /// True when the tag and layer name ground whose material is known (roads, terrain, sand).
    static bool IsKnownGround(const std::string& tag, int layer);
    /// The bike's rear-tyre slide of this frame.
    void ReportBikeSlide(bool braking, float combinedSlip, const std::string& groundTag,
                         int groundLayer) override;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnTireMark(const TireMarkSample& sample);

    Handle<TireEffects> tyres_;
    EventToken token_ = 0;
    /// A sample this frame kept the drift going.
    bool slidThisFrame_ = false;
};

}  // namespace tr
