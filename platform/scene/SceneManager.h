#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace tr {

class Scene;

/// Builds the objects of one scene into the (emptied) scene.
using SceneBuilder = std::function<void(Scene&)>;

/// Registered scene builders and scene loading. A load takes effect at the end of the frame:
/// every object that is not persistent is destroyed, then the builder of that index runs.
class SceneManager {
public:
    explicit SceneManager(Scene& scene) : scene_(&scene) {}

    void RegisterScene(int index, std::string name, SceneBuilder builder);
    bool HasScene(int index) const { return builders_.count(index) != 0; }
    /// Asks for a load at the end of this frame; an unknown index logs an error and does nothing.
    void RequestLoad(int index);
    /// Index of the loaded scene, -1 before the first load.
    int ActiveSceneIndex() const { return active_; }
    const std::string& ActiveSceneName() const;

    /// The engine runs a requested load at the end of the frame; the app also uses it for the first
    /// scene. False when nothing was requested.
    bool ApplyPendingLoad();

    /// `SceneManager::LoadScene(index)` of the current engine.
    static void LoadScene(int index);
    static int GetActiveSceneIndex();

private:
    struct Entry {
        std::string name;
        SceneBuilder builder;
    };
    Scene* scene_;
    std::map<int, Entry> builders_;
    std::optional<int> pending_;
    int active_ = -1;
};

}  // namespace tr
