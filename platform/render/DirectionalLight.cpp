/*
 * Keeps a shared list of lights, filled by OnEnable and emptied by OnDisable, which Main searches
 * afresh on each call.
 */
#include "platform/render/DirectionalLight.h"

#include <algorithm>

#include "platform/scene/SceneObject.h"

namespace tr {
namespace {
std::vector<DirectionalLight*>& Registry() {
    static std::vector<DirectionalLight*> lights;
    return lights;
}
}  // namespace

Vector3 DirectionalLight::Direction() const { return GetTransform().Forward().Normalized(); }

DirectionalLight* DirectionalLight::Main() {
    DirectionalLight* best = nullptr;
    for (DirectionalLight* light : Registry()) {
        // Strictly greater, so the light enabled first wins a tie.
        if (light->IsActiveAndEnabled() && (!best || light->intensity > best->intensity)) best = light;
    }
    return best;
}

// Erased here too, so that no dangling pointer stays behind.
DirectionalLight::~DirectionalLight() { std::erase(Registry(), this); }
void DirectionalLight::OnEnable() { Registry().push_back(this); }
void DirectionalLight::OnDisable() { std::erase(Registry(), this); }

}  // namespace tr
