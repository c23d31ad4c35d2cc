/*
 * Switches the referenced object on at start, and does nothing when the handle is empty.
 */
#include "traffic/HelperTrafficManager.h"

namespace tr {

void HelperTrafficManager::Start() {
    if (SceneObject* manager = tfm.Get()) manager->SetActive(true);
}

}  // namespace tr
