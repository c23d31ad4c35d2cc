#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneObject.h"

namespace tr {

/// The flashing light bar of a police vehicle: each light runs its own cycle (on at `start`, for
/// `end` seconds, then dark for `wait` more) while the siren is on, and the glow shows. All four
/// lists have one entry per light.
class SirenHandler : public Component {
public:
    bool SirenActive = false;
    /// The lights, switched on and off (their objects' active state).
    std::vector<Handle<SceneObject>> SirenLights;
    /// Per light, seconds: when it turns on in its cycle, how long it stays on, extra dark time.
    std::vector<float> SirenTimingsStart;
    std::vector<float> SirenTimingsEnd;
    std::vector<float> SirenTimingsWait;
    /// Glow shown while the siren is on; optional.
    Handle<SceneObject> sirenParticle;
    /// Per-light cycle clock, seconds.
    std::vector<float> SirenCounters;

    void SetSirenState(bool Active);
    /// True when light `index` is on.
    bool IsLightOn(std::size_t index) const;

    void Awake() override;
    void Update() override;
};

}  // namespace tr
