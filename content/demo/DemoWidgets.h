#pragma once

#include <memory>
#include <string>

#include "platform/scene/Component.h"

namespace tr {

class Scene;
class Label;
class Slider;
class AudioSource;
class SoundBank;

/// The demo's widget page (right-hand side): a title label with a yellow run, a button that
/// counts clicks, a slider that sets the engine sound's pitch, and the connected controllers.
class DemoWidgets : public Component {
public:
    /// Builds the UI root and the widgets into `scene`.
    static void Build(Scene& scene);

    /// Centre of the title label, UI units from the screen centre (720 units tall).
    static constexpr float kTitleX = 400.0f, kTitleY = 300.0f;
    /// Title text: "Torus Rider" in yellow, then white.
    static constexpr const char* kTitleText = "[FFFF00]Torus Rider[-] demo";

    void Update() override;

private:
    Label* clicksLabel_ = nullptr;
    Label* pitchLabel_ = nullptr;
    Label* controllersLabel_ = nullptr;
    Label* frameLabel_ = nullptr;
    Slider* slider_ = nullptr;
    AudioSource* engineSound_ = nullptr;
    std::shared_ptr<SoundBank> sounds_;
    int clicks_ = 0;
    float shownPitch_ = -1.0f;
    std::string shownControllers_ = "?";
    // Wall-clock frame statistic, refreshed twice a second.
    double windowStart_ = -1.0;
    int windowFrames_ = 0;
};

}  // namespace tr
