/*
 * Collects an effect's emitters once, stopped, and restarts them together at each impact, so one
 * instance can be played again and again without being rebuilt.
 */
#include "traffic/SparkData.h"

namespace tr {

SparkData::SparkData(SceneObject& object) : Obj(&object) {
    for (ParticleEmitter* emitter : object.GetComponentsInChildren<ParticleEmitter>(true)) {
        emitter->Stop();
        Particle.emplace_back(emitter);
    }
}

void SparkData::PlayAt(const Vector3& position) {
    if (SceneObject* object = Obj.Get()) object->GetTransform().SetPosition(position);
    for (const Handle<ParticleEmitter>& emitter : Particle) {
        // Handles are resolved on each call, so an emitter that is gone is skipped while the rest
        // still play.
        if (ParticleEmitter* live = emitter.Get()) {
            // A spark is one burst: the emitter's whole particle allowance at once.
            live->Clear();
            live->Emit(live->maxParticles);
        }
    }
}

void SparkData::SetMaxSimulationStep(float seconds) {
    for (const Handle<ParticleEmitter>& emitter : Particle) {
        if (ParticleEmitter* live = emitter.Get()) live->maxSimulationStep = seconds;
    }
}

}  // namespace tr
