#pragma once

#include <functional>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tr {

class Label;

/// The player's sound, picture and window choices from the settings page, kept as plain stored
/// preferences and applied at once: the mixer's player, music and effects levels, the graphics
/// quality tier (0 is the lowest, on which the physics step is 0.0175 s), the fps counter, full
/// screen, whether losing the window's focus pauses the ride, and whether course ghosts show.
struct GameOptions {
    static constexpr const char* kMasterVolumeKey = "settings_volume_master";
    static constexpr const char* kMusicVolumeKey = "settings_volume_music";
    static constexpr const char* kEffectsVolumeKey = "settings_volume_effects";
    static constexpr const char* kGraphicsQualityKey = "settings_graphics_quality";
    static constexpr const char* kFpsCounterKey = "settings_fps_counter";
    static constexpr const char* kFullScreenKey = "settings_full_screen";
    static constexpr const char* kPauseOnFocusLossKey = "settings_pause_on_focus_loss";
    /// Whether a course's best run races the player as a ghost (read by the ghost race).
    static constexpr const char* kGhostsKey = "settings_ghosts";
    /// Quality tiers: Low (the lowest graphics tier), Medium, High.
    static constexpr int kQualityTiers = 3;
    /// Physics step on the lowest tier and on the others, seconds.
    static constexpr float kLowestTierStep = 0.0175f;
    static constexpr float kOtherTierStep = 0.01f;

    /// Linear levels, 0..1.
    float masterVolume = 1.0f;
    float musicVolume = 1.0f;
    float effectsVolume = 1.0f;
    int graphicsQuality = kQualityTiers - 1;
    bool fpsCounter = false;
    bool fullScreen = false;
    bool pauseOnFocusLoss = true;
    bool ghosts = true;

    /// The stored options; what is missing or out of range keeps its default.
    static GameOptions Load();
    void Save() const;
    /// Sets the mixer, the physics step and the drawn graphics tier (in the game scene), the fps
    /// counter and the window.
    void Apply() const;
    /// What brings a new graphics quality to the picture at once: set by the world's look, which
    /// knows the tier's share of it; Apply calls it in the game scene. Empty: nothing to do.
    static void SetGraphicsTierHook(std::function<void()> reapply);
    /// The stored tier, for components that pick their detail by it.
    static int StoredGraphicsQuality();
    /// "Low", "Medium", "High".
    static const char* QualityName(int tier);
    /// −80 dB for 0, else 20·log10(level).
    static float LevelToDecibels(float level);
};

/// Keeps the options applied for the whole run: applies the stored ones when created, pauses the
/// ride when the window loses its focus (unless the player turned that off), and shows the fps
/// counter. Lives on a persistent object. Main thread only.
class GameOptionsKeeper : public Component {
public:
    static inline Handle<GameOptionsKeeper> Instance;

    /// The fps counter's label (hidden while the counter is off).
    Handle<Label> FpsLabel;

    void Awake() override;
    void LateUpdate() override;
    void OnApplicationFocus(bool hasFocus) override;

    /// Shows or hides the counter.
    void SetFpsCounter(bool shown);
    void SetPauseOnFocusLoss(bool pause) { pauseOnFocusLoss_ = pause; }

private:
    bool pauseOnFocusLoss_ = true;
    float smoothedFrame_ = 0.0f;
    float sinceLabel_ = 0.0f;
};

}  // namespace tr
