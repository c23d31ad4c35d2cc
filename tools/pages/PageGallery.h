#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace tr {

class SceneManager;

/// Shows one page of either scene on its own (`--show-page SCENE:PAGE`, PAGE as the state report
/// names it: "1:Pause", "0:mapScreen"), so that every page can be looked at and screenshot, even
/// those the session reaches only later in the game. The scene is built as in the game; once it
/// has settled, the gallery opens the page the way the game does (the screen manager, so that
/// the banner follows the screen's rule; the menu logic; the message panels with a sample text)
/// and from then on keeps it up with the page it is drawn over (the in-game page under an
/// overlay, the menu backdrop under a menu page) and every other page hidden.
class PageGallery : public Component {
public:
    /// Frames the scene runs as in the game before the gallery takes over.
    static constexpr int kSettleFrames = 120;

    /// Splits "SCENE:PAGE"; false (with `outError`) for another form or a scene other than 0 or 1.
    static bool Parse(const std::string& text, int& outScene, std::string& outPage, std::string& outError);
    /// Registers the game's scenes with the gallery in the one to show; that scene loads first.
    static void Register(SceneManager& scenes, int scene, const std::string& page);

    /// The scene and the page shown, and the pages kept below it.
    int scene = 0;
    std::string page;
    std::vector<std::string> companions;

    void LateUpdate() override;

private:
    /// Opens the page through the scene's components.
    void Open(int scene);
    void KeepShown();

    int frames_ = 0;
};

}  // namespace tr
