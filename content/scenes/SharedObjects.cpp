#include "content/scenes/SharedObjects.h"

#include <memory>

#include "ads/AdMob_Manager.h"
#include "core/SaveDataManager.h"
#include "crosspromo/IAS_Manager.h"
#include "crosspromo/IasDeviceInfo.h"
#include "crosspromo/IasReporter.h"
#include "crosspromo/ServicesIasDeviceInfo.h"
#include "crosspromo/ServicesIasReporter.h"
#include "input/InputManager.h"
#include "platform/net/HttpClient.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/sdk/LocalAdsOverlay.h"
#include "services/ServiceScene.h"

namespace tr {
namespace {

/// A persistent object carrying one component of type T, made inactive so that the component
/// wakes with the values `setup` gives it.
template <typename T, typename Setup>
void AddPersistent(Scene& scene, const char* name, Setup&& setup) {
    SceneObject& object = scene.Create(name);
    object.SetPersistent(true);
    object.SetActive(false);
    setup(object.AddComponent<T>());
    object.SetActive(true);
}

}  // namespace

void AddSharedObjects(Scene& scene) {
    AddServiceObjects(scene);
    if (!SaveDataManager::Instance)
        AddPersistent<SaveDataManager>(scene, "SaveDataManager", [](SaveDataManager&) {});
    if (!AdMob_Manager::instance) {
        AddPersistent<AdMob_Manager>(scene, "AdMob_Manager", [](AdMob_Manager&) {});
        AddPersistent<LocalAdsOverlay>(scene, "Local Ads", [](LocalAdsOverlay&) {});
    }
    if (!IAS_Manager::Instance) {
        HttpClient::DeclareSettings();
        IAS_Manager::DeclareSettings();
        IasReporter::SetCurrent(std::make_shared<ServicesIasReporter>());
        IasDeviceInfo::SetCurrent(std::make_shared<ServicesIasDeviceInfo>());
        AddPersistent<IAS_Manager>(scene, "IAS_Manager", [](IAS_Manager&) {});
    }
    if (!InputManager::Instance) AddPersistent<InputManager>(scene, "InputManager", [](InputManager&) {});
}

}  // namespace tr
