#include "rider/UnfreezeManager.h"

#include "platform/scene/SceneObject.h"
#include "rider/UnfreezeOnCollision.h"

namespace tr {

void UnfreezeManager::Awake() {
    if (!Instance) Instance = this;
    PopulateList();
}

void UnfreezeManager::Start() {
    // why: each prop hides itself when it is created and nothing else shows it again; by now every
    // prop below has been created and frozen, so none is seen before it stands still.
    PopulateList();
    ShowAllPhysicalObjects();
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
