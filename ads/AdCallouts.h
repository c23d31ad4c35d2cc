#pragma once

#include <functional>

namespace tr {

class AdGameListener;
class AdMenuListener;
class SceneObject;

/// How the advert manager finds the components it calls out to. Each lookup is asked every time
/// it is needed and may answer null (no such component in the current scene); an empty lookup
/// answers null. The menu controller, the game manager and the screen manager install theirs when
/// they exist.
struct AdCallouts {
    std::function<AdMenuListener*()> menuController;
    std::function<AdGameListener*()> gameManager;
    /// The screen manager's "adLoading" object: the wait screen before an interstitial.
    std::function<SceneObject*()> waitScreen;

    AdMenuListener* MenuController() const { return menuController ? menuController() : nullptr; }
    AdGameListener* GameManager() const { return gameManager ? gameManager() : nullptr; }
    SceneObject* WaitScreen() const { return waitScreen ? waitScreen() : nullptr; }
};

}  // namespace tr
