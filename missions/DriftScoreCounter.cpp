/*
 * Turns slide samples into a running drift score. Car samples arrive through the tyre event
 * subscribed in OnEnable, bike samples through ReportBikeSlide, and both meet in ReportSlide,
 * which raises the count and refills the linger timer. Update drains that timer in frames without
 * a qualifying slide and ends the drift when it runs out.
 */
#include "missions/DriftScoreCounter.h"

#include "missions/MissionManager.h"
#include "platform/core/Profile.h"
#include "platform/core/Time.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneObject.h"
#include "platform/vehicle/TireEffects.h"

namespace tr {

bool DriftScoreCounter::IsKnownGround(const std::string& tag, int layer) {
    // Water is refused whatever its layer, even layer 0.
    if (tag == "Water") return false;
    return layer == 0 || layer == Layers::NameToLayer("Road");
}

void DriftScoreCounter::OnEnable() {
    TireEffects* tyres = GetObject().GetComponent<TireEffects>();
    if (!tyres) return;
    tyres_ = tyres;
    token_ = tyres->OnTireMarkUpdate.Add([this](const TireMarkSample& sample) { OnTireMark(sample); });
}

void DriftScoreCounter::OnDisable() {
    // The token belongs to this tyre object, which is empty if OnEnable found none.
    if (TireEffects* tyres = tyres_.Get()) tyres->OnTireMarkUpdate.Remove(token_);
    tyres_.Reset();
}

void DriftScoreCounter::OnTireMark(const TireMarkSample& sample) {
    ReportSlide(sample.braking, sample.combinedSlip, IsKnownGround(sample.groundTag, sample.groundLayer));
}

void DriftScoreCounter::ReportBikeSlide(bool braking, float combinedSlip, const std::string& groundTag,
                                        int groundLayer) {
    ReportSlide(braking, combinedSlip, IsKnownGround(groundTag, groundLayer));
}

void DriftScoreCounter::ReportSlide(bool braking, float combinedSlip, bool knownGround) {
    if (!useForDriftScore || !braking || combinedSlip <= kDriftSlip || !knownGround) return;
    // Counts samples, not seconds: two wheels sliding in one frame add 2.
    driftTime += 1.0f;
    second = kDriftLinger;
    slidThisFrame_ = true;
    if (MissionManager* missions = MissionManager::Instance.Get()) missions->GetDriftScore(driftTime);
}

void DriftScoreCounter::Update() {
    TR_PROFILE_SCOPE("DriftScoreCounter.Update");
    // why: the tyre effects stop reporting a wheel that no longer leaves marks, so the linger runs
    // here, once a frame, whenever no sample kept the drift going.
    const bool slid = slidThisFrame_;
    slidThisFrame_ = false;
    if (slid || driftTime <= 0.0f) return;
    second -= Time::DeltaTime();
    if (second > 0.0f) return;
    driftTime = 0.0f;
    // With driftTime at 0 the countdown no longer runs, so this value stands until the next slide
    // overwrites it.
    second = kAfterDrift;
    if (MissionManager* missions = MissionManager::Instance.Get()) missions->HideDriftScore();
}

}  // namespace tr
