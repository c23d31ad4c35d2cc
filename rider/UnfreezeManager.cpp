#include "rider/UnfreezeManager.h"

#include "platform/scene/SceneObject.h"
#include "rider/UnfreezeOnCollision.h"

namespace tr {

void UnfreezeManager::Awake() {
    if (!Instance) Instance = this;
    PopulateList();
}

void UnfreezeManager::OnDestroy() {
    if (Instance.Get() == this) Instance = nullptr;
}

void UnfreezeManager::PopulateList() {
    UnfreezeRigidbodies.clear();
    for (UnfreezeOnCollision* prop : GetObject().GetComponentsInChildren<UnfreezeOnCollision>(true))
        UnfreezeRigidbodies.emplace_back(prop);
}

void UnfreezeManager::HideAllPhysicalObjects() {
    for (const auto& prop : UnfreezeRigidbodies)
        if (UnfreezeOnCollision* p = prop.Get()) p->Hide();
}

void UnfreezeManager::ShowAllPhysicalObjects() {
    for (const auto& prop : UnfreezeRigidbodies)
        if (UnfreezeOnCollision* p = prop.Get()) p->Show();
}

}  // namespace tr
