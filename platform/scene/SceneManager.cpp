/*
 * Keeps a builder for each scene index and switches scenes in two steps: a request is only noted,
 * and ApplyPendingLoad later empties the scene and runs the builder.
 */
#include "platform/scene/SceneManager.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"

namespace tr {

void SceneManager::RegisterScene(int index, std::string name, SceneBuilder builder) {
    builders_[index] = Entry{std::move(name), std::move(builder)};
}

void SceneManager::RequestLoad(int index) {
    if (!HasScene(index)) {
        Log::Errorf("LoadScene: no scene is registered with index {}", index);
        return;
    }
    // A later request before the load replaces this one.
    pending_ = index;
}

const std::string& SceneManager::ActiveSceneName() const {
    static const std::string kNone;
    auto it = builders_.find(active_);
    return it == builders_.end() ? kNone : it->second.name;
}

bool SceneManager::ApplyPendingLoad() {
    if (!pending_) return false;
    int index = *pending_;
    // Cleared first, so a request made by a destroy hook or by the builder itself is kept for the
    // next call.
    pending_.reset();
    scene_->DestroyNonPersistent();
    // Changed after the destruction, so OnDestroy hooks still read the old index while the builder
    // reads the new one.
    active_ = index;
    Time::MarkLevelLoaded();
    Log::Infof("Loading scene {} '{}'", index, builders_[index].name);
    builders_[index].builder(*scene_);
    return true;
}

void SceneManager::LoadScene(int index) {
    if (Engine* engine = Engine::Instance()) engine->Scenes().RequestLoad(index);
}

int SceneManager::GetActiveSceneIndex() {
    Engine* engine = Engine::Instance();
    return engine ? engine->Scenes().ActiveSceneIndex() : -1;
}

}  // namespace tr
