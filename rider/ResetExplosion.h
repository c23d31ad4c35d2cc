#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tr {

class ParticleEmitter;

/// Plays the scene's "Explosion" effect again every two seconds.
class ResetExplosion : public Component {
public:
    /// Seconds between two plays.
    static constexpr float kInterval = 2.0f;

    /// The emitter of the object named "Explosion", found when the scene starts; optional.
    Handle<ParticleEmitter> Explosion;
    float TimeElapsed = 0.0f;

    void Start() override;
    void Update() override;
};

}  // namespace tr
