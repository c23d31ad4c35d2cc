#pragma once

#include <vector>

#include "platform/render/ParticleEmitter.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneObject.h"

namespace tr {

/// One pooled impact spark: the effect's object and its particle systems (the object's own and its
/// children's). Made stopped.
struct SparkData {
    Handle<SceneObject> Obj;
    std::vector<Handle<ParticleEmitter>> Particle;

    SparkData() = default;
    explicit SparkData(SceneObject& object);

    /// Moves the effect to `position` and plays every particle system of it from the start, as one
    /// burst of each emitter's particle allowance.
    void PlayAt(const Vector3& position);
    /// Longest single particle-simulation step of the effect, seconds.
    void SetMaxSimulationStep(float seconds);
};

}  // namespace tr
