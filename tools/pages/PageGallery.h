#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace tr {

class SceneManager;

/// Shows one page of either scene on its own (`--show-page SCENE:PAGE`, PAGE as the state report
/// names it: "1:Pause", "0:mapScreen"), so that every page can be looked at and screenshot, even
/// those the session reaches only later in the game. The scene is built as in the game; once it
/// has settled, the gallery keeps the named page up with the page it is drawn over (the in-game
/// page under an overlay, the menu backdrop under a menu page) and every other page hidden.
class PageGallery : public Component {
public:
    /// Frames the scene runs as in the game before the gallery takes over.
    static constexpr int kSettleFrames = 90;

    /// Splits "SCENE:PAGE"; false (with `outError`) for another form or a scene other than 0 or 1.
    static bool Parse(const std::string& text, int& outScene, std::string& outPage, std::string& outError);
    /// Registers the game's scenes with the gallery in the one to show; that scene loads first.
    static void Register(SceneManager& scenes, int scene, const std::string& page);

    /// The page shown and the pages kept below it.
    std::string page;
    std::vector<std::string> companions;

    void LateUpdate() override;

private:
    int frames_ = 0;
};

}  // namespace tr
