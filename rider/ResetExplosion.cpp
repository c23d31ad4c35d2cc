/*
 * Looks up the effect when the scene starts, then adds up frame time and replays it once more than
 * two seconds have passed; a missing effect is skipped.
 */
#include "rider/ResetExplosion.h"

#include "platform/core/Time.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace tr {

void ResetExplosion::Start() {
    if (SceneObject* explosion = GetObject().GetScene().Find("Explosion"))
        Explosion = explosion->GetComponent<ParticleEmitter>();
}

void ResetExplosion::Update() {
    TimeElapsed += Time::DeltaTime();
    if (TimeElapsed <= kInterval) return;
    TimeElapsed = 0.0f;
    if (ParticleEmitter* explosion = Explosion.Get()) explosion->Play();
}

}  // namespace tr
