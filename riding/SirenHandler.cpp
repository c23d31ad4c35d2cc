/*
 * SetSirenState switches the whole bar, while Update gives each light its own clock and derives on
 * or off from it. Awake must run first because it sizes the clocks. Switching off keeps the
 * clocks, so the next switch-on continues each cycle where it stopped.
 */
#include "riding/SirenHandler.h"

#include "platform/core/Log.h"
#include "platform/core/Profile.h"
#include "platform/core/Time.h"

namespace tr {

void SirenHandler::Awake() {
    SirenCounters.assign(SirenLights.size(), 0.0f);
    const std::size_t n = SirenLights.size();
    if (SirenTimingsStart.size() != n || SirenTimingsEnd.size() != n || SirenTimingsWait.size() != n) {
        // why: a light without its timings would read past the lists; such lights stay dark.
        Log::Warning("Siren lights of '" + GetObject().Name() + "' and their timings differ in count");
    }
}

void SirenHandler::SetSirenState(bool Active) {
    SirenActive = Active;
    if (!Active) {
        for (const Handle<SceneObject>& light : SirenLights)
            if (SceneObject* object = light.Get()) object->SetActive(false);
    }
    if (SceneObject* glow = sirenParticle.Get()) glow->SetActive(Active);
}

bool SirenHandler::IsLightOn(std::size_t index) const {
    const SceneObject* light = index < SirenLights.size() ? SirenLights[index].Get() : nullptr;
    return light && light->ActiveSelf();
}

void SirenHandler::Update() {
    TR_PROFILE_SCOPE("SirenHandler.Update");
    if (!SirenActive) return;
    const float dt = Time::DeltaTime();
    // Using the shortest list keeps each index below valid in all five.
    const std::size_t n = std::min({SirenLights.size(), SirenCounters.size(), SirenTimingsStart.size(),
                                    SirenTimingsEnd.size(), SirenTimingsWait.size()});
    for (std::size_t i = 0; i < n; ++i) {
        const float start = SirenTimingsStart[i];
        const float end = SirenTimingsEnd[i];
        float& counter = SirenCounters[i];
        // With start 0.2, end 0.3 and wait 0.5, the light is on while the clock reads 0.2 to 0.5
        // and the clock returns to 0 once it reaches 1.0. Here `end` is a duration, not a point in
        // time.
        if (counter >= start + end + SirenTimingsWait[i]) {
            counter = 0.0f;
        } else {
            counter += dt;
        }
        SceneObject* light = SirenLights[i].Get();
        const bool on = start <= counter && counter <= start + end;
        // Touches the object only when its state changes.
        if (light && light->ActiveSelf() != on) light->SetActive(on);
    }
}

}  // namespace tr
