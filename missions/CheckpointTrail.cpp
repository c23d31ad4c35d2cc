#include "missions/CheckpointTrail.h"

#include "missions/MissionManager.h"
#include "platform/physics/Collider.h"

namespace tr {

void CheckpointTrail::OnTriggerEnter(Collider& other) {
    if (!other.GetObject().CompareTag("Player")) return;
    // why: a vehicle touches a gate with several colliders in one step; only the first counts.
    if (!GetObject().ActiveSelf()) return;
    if (MissionManager* missions = MissionManager::Instance.Get()) missions->AddCheckpoint(GetTransform());
    if (SceneObject* next = nextCheckpoint.Get()) next->SetActive(true);
    GetObject().SetActive(false);
}

}  // namespace tr
