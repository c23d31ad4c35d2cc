#include "camera/LookAtTarget.h"

#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace tr {

void LookAtTarget::PlayerEntered(SceneObject& other) {
    if (other.CompareTag(kPlayerTag)) player = &other;
}

void LookAtTarget::PlayerLeft(SceneObject& other) {
    if (other.CompareTag(kPlayerTag) && player.Get() == &other) player.Reset();
}

void LookAtTarget::OnTriggerEnter(Collider& other) { PlayerEntered(other.GetObject()); }

void LookAtTarget::OnTriggerExit(Collider& other) { PlayerLeft(other.GetObject()); }

void LookAtTarget::Update() {
    SceneObject* target = player.Get();
    if (!target) return;
    Transform& own = GetTransform();
    Vector3 at = own.Position();
    Vector3 goal = target->GetTransform().Position();
    Vector3 flat{goal.x - at.x, 0.0f, goal.z - at.z};
    // note: with the player straight above or below there is no heading to turn to; keep the last.
    if (std::abs(flat.x) < 1e-5f && std::abs(flat.z) < 1e-5f) return;
    own.LookAt(Vector3{goal.x, at.y, goal.z});
}

}  // namespace tr
