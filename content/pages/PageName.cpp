/*
 * Finds an object's page by searching its parent chain, falling back to an empty string.
 */
#include "content/pages/PageName.h"

#include "platform/scene/SceneObject.h"

namespace tr {

std::string PageName::Of(const SceneObject& object) {
    const PageName* named = object.GetComponentInParent<PageName>();
    return named ? named->name : std::string();
}

}  // namespace tr
