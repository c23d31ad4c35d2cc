/*
 * Switches a garage vehicle between its standard and police looks by painting material slots and
 * showing or hiding the siren object. The current look is not kept here but in one flag of the
 * save data, which all vehicles of this type share. SelectPoliceVersion reads that flag to choose
 * the direction, and ResetPolice forces the standard look.
 */
#include "menus/CarInfo.h"

#include <string>

#include "core/SaveDataManager.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneObject.h"

namespace tr {

bool CarInfo::PoliceSelected() {
    const SaveDataManager* save = SaveDataManager::Instance.Get();
    return save && save->PlayerAnalytics.selectedPoliceVersion;
}

void CarInfo::StorePoliceChoice(bool police) {
    SaveDataManager* save = SaveDataManager::Instance.Get();
    // An unchanged choice returns early, which spares a save.
    if (!save || save->PlayerAnalytics.selectedPoliceVersion == police) return;
    save->PlayerAnalytics.selectedPoliceVersion = police;
    // why: the choice is progress like any unlock; it is kept the moment it changes.
    save->SaveData();
}

void CarInfo::PaintSlot(int slot, const std::shared_ptr<Material>& material) {
    MeshRenderer* renderer = body.Get();
    // A missing body or paint only logs; the caller still goes on to the siren and the saved
    // choice.
    if (!renderer || !material) {
        Log::Warning("Garage vehicle '" + GetObject().Name() + "' has no body or paint for slot " +
                     std::to_string(slot));
        return;
    }
    renderer->SetMaterial(slot, material);
}

void CarInfo::ShowSiren(bool show) {
    if (SceneObject* bar = siren.Get()) bar->SetActive(show);
}

void CarInfo::SelectPoliceVersion() {
    // Acts as a toggle on the saved flag, not on the visible paint. Without a save manager the
    // flag reads false, so each call applies the police look.
    if (PoliceSelected()) {
        PaintSlot(materialNumber, standartMat);
        // why: a model with the second police paint would otherwise keep it after switching back.
        if (buggati) PaintSlot(kBuggatiSlot, standartMat);
        ShowSiren(false);
        StorePoliceChoice(false);
        return;
    }
    PaintSlot(materialNumber, policeVersion);
    if (buggati) PaintSlot(kBuggatiSlot, buggatiExtraMat);
    ShowSiren(true);
    StorePoliceChoice(true);
}

void CarInfo::ResetPolice() {
    PaintSlot(materialNumber, standartMat);
    if (buggati) PaintSlot(kBuggatiSlot, standartMat);
    ShowSiren(false);
    StorePoliceChoice(false);
}

}  // namespace tr
