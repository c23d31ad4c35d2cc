#pragma once

#include "platform/scene/Component.h"
#include "platform/vehicle/CarSoundSlot.h"

namespace tr {

class CarController;

/// What the kit wants a sound to do this frame.
struct CarSoundTarget {
    float pitch = 1.0f;
    float volume = 0.0f;
};

/// The car's sounds: an engine loop pitched by engine speed and louder with throttle, a skid loop
/// as loud as the worst sliding tyre, and three siren slots the game fills and plays. Each frame
/// the targets are worked out from the CarController on the same object and handed to the bound
/// slots (a slot left null is skipped).
class CarAudio : public Component {
public:
    CarSoundSlot* EngineSound = nullptr;
    CarSoundSlot* SkidSound = nullptr;
    /// Siren sources; the game plays them. A car has a siren when StingerSiren is set.
    CarSoundSlot* StingerSiren = nullptr;
    CarSoundSlot* WailSiren = nullptr;
    CarSoundSlot* YelpSiren = nullptr;

    const CarSoundTarget& EngineTarget() const { return engine_; }
    const CarSoundTarget& SkidTarget() const { return skid_; }

    /// Engine pitch at idle and at the rev limiter.
    float minEnginePitch = 0.8f;
    float maxEnginePitch = 2.2f;
    /// Engine volume with no throttle and with full throttle.
    float idleEngineVolume = 0.4f;
    float fullEngineVolume = 1.0f;
    /// Tyre sliding speed at which the skid is at full volume, m/s.
    float skidFullVolumeSlip = 8.0f;
    /// Below this sliding speed the skid is silent, m/s.
    float skidStartSlip = 2.0f;

    void Update() override;
    void OnDisable() override;

private:
    CarSoundTarget engine_;
    CarSoundTarget skid_;
};

}  // namespace tr
