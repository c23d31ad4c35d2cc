#include "services/ServiceScene.h"

#include "platform/scene/Scene.h"
#include "services/FirebaseManager.h"

namespace tr {

void AddServiceObjects(Scene& scene) {
    SceneObject& object = scene.Create(kServicesObjectName);
    object.AddComponent<FirebaseManager>();
}

}  // namespace tr
