#include "content/scenes/SharedObjects.h"

#include <memory>

#include "ads/AdMob_Manager.h"
#include "content/pages/PageKit.h"
#include "content/scenes/AppIcon.h"
#include "content/scenes/DeveloperObjects.h"
#include "core/SaveDataManager.h"
#include "crosspromo/IAS_Manager.h"
#include "crosspromo/IasDeviceInfo.h"
#include "crosspromo/IasReporter.h"
#include "crosspromo/ServicesIasDeviceInfo.h"
#include "crosspromo/ServicesIasReporter.h"
#include "devtools/DebugLogger.h"
#include "input/InputManager.h"
#include "menus/GameOptions.h"
#include "platform/net/HttpClient.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/sdk/LocalAdsOverlay.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/UiRoot.h"
#include "services/ServiceScene.h"
#include "services/ShareManager.h"

namespace tr {
namespace {

/// Side of the icon attached to a share, pixels (a launcher icon at the highest density).
constexpr int kShareIconSide = 192;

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

/// The options keeper with the fps counter in the top-right corner, on a UI root of its own that
/// survives scene loads.
void AddOptionsKeeper(Scene& scene) {
    SceneObject& object = scene.Create("Options");
    object.SetPersistent(true);
    object.SetActive(false);
    UiRoot& root = object.AddComponent<UiRoot>();
    PageKit kit(scene, root);
    // note: a plain panel rather than a named page, so the counter is not one of the report's pages.
    Panel& layer = scene.Create("Fps Counter", &root.GetTransform()).AddComponent<Panel>();
    PageKit::Apply(layer, root, Place::Fill(), 2000);
    Label& fps = kit.Text(layer, "Fps", "", kit.Style().smallSize,
                          Place::Corner(Pivot::TopRight, 140.0f, 30.0f, -8.0f, -4.0f), kit.Style().accent);
    fps.SetAlignment(TextAlignment::Right);
    fps.GetObject().SetActive(false);
    object.AddComponent<GameOptionsKeeper>().FpsLabel = &fps;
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
    if (!GameOptionsKeeper::Instance) AddOptionsKeeper(scene);
    if (!ShareManager::instance) {
        AddPersistent<ShareManager>(scene, "ShareManager", [](ShareManager& share) {
            share.appIcon = [] { return DrawAppIcon(kShareIconSide); };
        });
    }
    if (!DebugLogger::Instance) {
        DeclareDeveloperSettings();
        AddLogConsole(scene);
    }
}

}  // namespace tr
