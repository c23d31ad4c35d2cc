/*
 * Turns the car's state into pitch and volume targets each frame, then passes them to whichever
 * engine and skid slots are bound. The targets are computed even with no slot bound, so they can
 * still be read. The siren slots are neither played nor stopped here.
 */
#include "platform/vehicle/CarAudio.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/TireEffects.h"

namespace tr {

void CarAudio::Update() {
    CarController* car = GetObject().GetComponent<CarController>();
    if (!car) return;
    const CarEngine& engine = car->engine;
    float rev = Mathf::InverseLerp(engine.idleRpm, engine.maxRpm, car->EngineRpm());
    engine_.pitch = Mathf::Lerp(minEnginePitch, maxEnginePitch, rev);
    engine_.volume = Mathf::Lerp(idleEngineVolume, fullEngineVolume, std::fabs(car->Throttle()));

    float slide = 0.0f;
    for (const CarWheel& wheel : car->Wheels()) {
        // The fastest sliding tyre sets the level, so one locked wheel is heard even while the
        // others grip.
        if (WheelCollider* collider = wheel.collider.Get())
            slide = std::max(slide, TireEffects::SlidingSpeed(*collider));
    }
    skid_.volume = Mathf::InverseLerp(skidStartSlip, skidFullVolumeSlip, slide);
    skid_.pitch = 1.0f;

    if (EngineSound) {
        EngineSound->SetPitch(engine_.pitch);
        EngineSound->SetVolume(engine_.volume);
        // Checked every frame, so the engine sound starts again after OnDisable has stopped it.
        if (!EngineSound->IsPlaying()) EngineSound->Play();
    }
    if (SkidSound) {
        SkidSound->SetVolume(skid_.volume);
        SkidSound->SetPitch(skid_.pitch);
        if (skid_.volume > 0.0f && !SkidSound->IsPlaying()) SkidSound->Play();
        if (skid_.volume <= 0.0f && SkidSound->IsPlaying()) SkidSound->Stop();
    }
}

void CarAudio::OnDisable() {
    if (EngineSound) EngineSound->Stop();
    if (SkidSound) SkidSound->Stop();
}

}  // namespace tr
