/*
 * At start, checks the saved garage choice and, if it is set, runs the paint callback and
 * activates the siren object.
 */
#include "riding/PoliceCheck.h"

#include "core/SaveDataManager.h"
#include "platform/core/Log.h"

namespace tr {

bool PoliceCheck::PoliceVersionSelected() {
    const SaveDataManager* save = SaveDataManager::Instance.Get();
    return save && save->PlayerAnalytics.selectedPoliceVersion;
}

void PoliceCheck::Start() {
    if (!PoliceVersionSelected()) return;
    // An unset callback is skipped, and failed paint still lets the siren appear.
    if (applyPoliceMaterials && !applyPoliceMaterials())
        Log::Warning("Police paint of '" + GetObject().Name() + "' needs a material slot the model lacks");
    if (SceneObject* bar = siren.Get()) bar->SetActive(true);
}

}  // namespace tr
