/*
 * Moves the player's settings between the stored preferences, a GameOptions value and the running
 * systems. Load reads and range-checks them, Save writes them back and Apply pushes them out; Save
 * and Apply do not call each other, so a change that should both last and take effect needs both.
 * GameOptionsKeeper applies the stored options in Awake and receives the fps counter and focus
 * choices from Apply through its Instance. The ghosts choice is only loaded and saved here; Apply
 * does not use it.
 */
#include "menus/GameOptions.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include <fmt/format.h>

#include "core/GameManager.h"
#include "core/ScreenManager.h"
#include "core/TrafficPopulation.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Prefs.h"
#include "platform/core/Profile.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/scene/EngineLocal.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Singleton.h"
#include "platform/ui/Label.h"

namespace tr {
namespace {

EngineLocal<std::function<void()>> gGraphicsTierHook;

float StoredLevel(const char* key) {
    const float level = Prefs::GetFloat(key, 1.0f);
    // std::clamp lets NaN through, because every comparison with it is false, so values that are
    // not finite are replaced by full level first.
    return std::isfinite(level) ? std::clamp(level, 0.0f, 1.0f) : 1.0f;
}

}  // namespace

// A level of 0 has no finite logarithm, so very small levels go straight to silence. A level of 1
// gives 0 dB, 0.5 about -6 dB and 0.1 gives -20 dB.
float GameOptions::LevelToDecibels(float level) {
    if (level <= 0.0001f) return AudioMixer::kSilenceDecibels;
    return std::max(AudioMixer::kSilenceDecibels, 20.0f * std::log10(level));
}

// There is one hook: a new one replaces the last, and an empty function switches it off.
void GameOptions::SetGraphicsTierHook(std::function<void()> reapply) {
    gGraphicsTierHook = std::move(reapply);
}

int GameOptions::StoredGraphicsQuality() {
    // A missing value gives the highest tier, 2; a stored 7 is also brought down to 2, and a
    // stored -1 up to 0.
    return std::clamp(Prefs::GetInt(kGraphicsQualityKey, kQualityTiers - 1), 0, kQualityTiers - 1);
}

const char* GameOptions::QualityName(int tier) {
    switch (tier) {
        case 0:
            return "Low";
        case 1:
            return "Medium";
        default:
            return "High";
    }
}

GameOptions GameOptions::Load() {
    GameOptions options;
    options.masterVolume = StoredLevel(kMasterVolumeKey);
    options.musicVolume = StoredLevel(kMusicVolumeKey);
    options.effectsVolume = StoredLevel(kEffectsVolumeKey);
    options.graphicsQuality = StoredGraphicsQuality();
    options.fpsCounter = Prefs::GetInt(kFpsCounterKey, 0) != 0;
    options.fullScreen = Prefs::GetInt(kFullScreenKey, 0) != 0;
    options.pauseOnFocusLoss = Prefs::GetInt(kPauseOnFocusLossKey, 1) != 0;
    options.ghosts = Prefs::GetInt(kGhostsKey, 1) != 0;
    return options;
}

void GameOptions::Save() const {
    Prefs::SetFloat(kMasterVolumeKey, masterVolume);
    Prefs::SetFloat(kMusicVolumeKey, musicVolume);
    Prefs::SetFloat(kEffectsVolumeKey, effectsVolume);
    Prefs::SetInt(kGraphicsQualityKey, graphicsQuality);
    Prefs::SetInt(kFpsCounterKey, fpsCounter ? 1 : 0);
    Prefs::SetInt(kFullScreenKey, fullScreen ? 1 : 0);
    Prefs::SetInt(kPauseOnFocusLossKey, pauseOnFocusLoss ? 1 : 0);
    Prefs::SetInt(kGhostsKey, ghosts ? 1 : 0);
    Prefs::Save();
}

void GameOptions::Apply() const {
    if (AudioSystem* audio = AudioSystem::Instance()) {
        AudioMixer& mixer = audio->MainMixer();
        mixer.SetFloat("PlayerVolume", LevelToDecibels(masterVolume));
        mixer.SetFloat("MusicVolume", LevelToDecibels(musicVolume));
        mixer.SetFloat("EffectsVolume", LevelToDecibels(effectsVolume));
    }
    // note: the game scene's traffic manager picks the physics step by the tier when it is made,
    // and its map look the drawn tier; a change on the settings page takes effect at once the
    // same way.
    if (TrafficPopulation::Current()) {
        // Only tier 0 gets the longer step: 0.0175 s is about 57 physics steps a second, against
        // 100 for the other tiers.
        Time::SetFixedDeltaTime(graphicsQuality == 0 ? kLowestTierStep : kOtherTierStep);
        if (const std::function<void()>& reapply = gGraphicsTierHook.Get()) reapply();
    }
    // Requested only when the window differs from the choice, so applying a volume change does not
    // ask for the same mode again.
    if (fullScreen != Screen::FullScreen()) Screen::RequestFullScreen(fullScreen);
    if (GameOptionsKeeper* keeper = GameOptionsKeeper::Instance.Get()) {
        keeper->SetFpsCounter(fpsCounter);
        keeper->SetPauseOnFocusLoss(pauseOnFocusLoss);
    }
}

void GameOptionsKeeper::Awake() {
    // Registration comes before Apply, which reaches the fps label and the focus flag through
    // Instance. A keeper that is refused applies nothing.
    if (!RegisterFirstInstance(Instance, this)) return;
    GameOptions::Load().Apply();
}

void GameOptionsKeeper::SetFpsCounter(bool shown) {
    if (Label* label = FpsLabel.Get()) label->GetObject().SetActive(shown);
}

void GameOptionsKeeper::LateUpdate() {
    TR_PROFILE_SCOPE("GameOptionsKeeper.LateUpdate");
    Label* label = FpsLabel.Get();
    if (!label || !label->GetObject().ActiveInHierarchy()) return;
    const float frame = Time::UnscaledDeltaTime();
    // The first frame sets the average, and later ones move it a tenth of the way: from 0.020 s, a
    // frame of 0.030 s gives 0.021 s, shown as 48 fps.
    smoothedFrame_ = smoothedFrame_ <= 0.0f ? frame : smoothedFrame_ + (frame - smoothedFrame_) * 0.1f;
    sinceLabel_ += frame;
    // why: a label that changes every frame cannot be read; four times a second is enough.
    if (sinceLabel_ < 0.25f || smoothedFrame_ <= 0.0f) return;
    sinceLabel_ = 0.0f;
    label->SetText(fmt::format("{:.0f} fps", 1.0f / smoothedFrame_));
}

void GameOptionsKeeper::OnApplicationFocus(bool hasFocus) {
    // note: a full-screen advert holds the whole application paused and lets it go on by itself
    // when it closes, as on a phone; the pause screen is for the window losing its focus.
    if (hasFocus || !pauseOnFocusLoss_ || Time::ApplicationPaused()) return;
    GameManager* game = GameManager::Instance.Get();
    ScreenManager* screens = ScreenManager::Instance.Get();
    // A ride already paused, or any screen other than the in-game one, is left as it is. Getting
    // the focus back does not resume the ride; the first test returns at once.
    if (!game || !screens || game->IsPaused || !screens->IsIngame()) return;
    screens->SetScreen(ScreenType::Pause, true);
    game->SetPausedState(true);
}

}  // namespace tr
