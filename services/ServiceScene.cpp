#include "services/ServiceScene.h"

#include "platform/scene/Scene.h"
#include "services/CrashReportRelay.h"
#include "services/FirebaseManager.h"
#include "services/ToastOverlay.h"

namespace tr {

void AddServiceObjects(Scene& scene) {
    // note: one start-up per run; loading the scene again keeps the object made the first time.
    if (FirebaseManager::instance) return;
    SceneObject& object = scene.Create(kServicesObjectName);
    object.SetPersistent(true);
    object.AddComponent<FirebaseManager>();
    object.AddComponent<ToastOverlay>();
    object.AddComponent<CrashReportRelay>();
}

}  // namespace tr
