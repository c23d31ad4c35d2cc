/*
 * Offers the rating prompt and records its outcome. CheckRateScreen decides whether the prompt is
 * due and starts one delayed routine, which checks the moment again before it pauses the game and
 * opens the page. PressStar sets the rating that PressOpenRate acts on, and both ways out go
 * through Close, which lets the game run again.
 */
#include "menus/RateScreen.h"

#include <charconv>

#include "core/GameManager.h"
#include "core/ScreenManager.h"
#include "core/StoreLinks.h"
#include "missions/MissionManager.h"
#include "platform/core/Color.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/net/UrlOpener.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Singleton.h"
#include "platform/ui/Sprite.h"

namespace tr {
namespace {

constexpr int kStateShown = 0;
constexpr int kStateRated = 1;

void SetPaused(bool paused) {
    if (GameManager* game = GameManager::Instance.Get()) game->SetPausedState(paused);
}

void SetShown(const Handle<SceneObject>& object, bool shown) {
    if (SceneObject* live = object.Get()) live->SetActive(shown);
}

}  // namespace

void RateScreen::Awake() {
    RegisterNewestInstance(Instance, this);
    RatePrompt::Register(*this, *this);
}

void RateScreen::OnDestroy() {
    UnregisterInstance(Instance, this);
    RatePrompt::Unregister(*this);
}

void RateScreen::CheckRateScreen() {
    // note: a player who dismissed the prompt (0) is never asked again; one who rated well (1)
    // may be asked again in a later run.
    if (Prefs::HasKey(prefKey) && Prefs::GetInt(prefKey) != kStateRated) return;
    // pending_ keeps a second call during the wait from starting a second routine; sameSession
    // takes over once the prompt has been shown.
    if (sameSession || pending_) return;
    const MissionManager* missions = _missionManager.Get();
    if (!missions || missions->totalMissionsCompleted < kMissionsBeforePrompt) return;
    pending_ = true;
    StartRoutine(ShowAfterDelay());
}

Routine RateScreen::ShowAfterDelay() {
    co_await WaitSeconds(kShowDelaySeconds);
    // Cleared before the checks, so if the moment turns out wrong and the routine ends here, a
    // later CheckRateScreen can start another wait.
    pending_ = false;
    const MissionManager* missions = _missionManager.Get();
    const ScreenManager* screens = ScreenManager::Instance.Get();
    const bool inMission = missions && missions->inMission;
    if (inMission || !screens || !screens->IsIngame()) co_return;
    SetPaused(true);
    SetShown(rateScreen, true);
    SetShown(rateBtn, false);
    SetShown(skipBtn, false);
    // Stored as soon as the page opens, so leaving the game without an answer counts as a
    // dismissal. Only a good rating replaces it with 1.
    Prefs::SetInt(prefKey, kStateShown);
    Prefs::Save();
    sameSession = true;
    StartRoutine(ShowSkipAfterDelay());
}

Routine RateScreen::ShowSkipAfterDelay() {
    // note: the game is paused while the prompt shows, so this wait ends only once it runs again.
    co_await WaitSeconds(kSkipDelaySeconds);
    SetShown(skipBtn, true);
}

void RateScreen::PressStar(const SceneObject& star) {
    const std::string& name = star.Name();
    int chosen = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), chosen);
    // The whole name must be a number in range: "4" passes, while "4b" stops before its end and
    // "6" is too high.
    if (error != std::errc() || end != name.data() + name.size() || chosen < 1 || chosen > kStarCount) {
        Log::Warningf("Rate prompt: the star '{}' is not named by its place (1 to {})", name, kStarCount);
        return;
    }
    stars = chosen;
    for (std::size_t i = 0; i < starsSprite.size(); ++i) {
        Sprite* image = starsSprite[i].Get();
        if (!image) continue;
        // The index starts at 0 and the rating at 1, so a rating of 3 lights images 0, 1 and 2.
        const bool lit = static_cast<int>(i) < stars;
        image->SetColor(lit ? Color::White() : Color(kGreyStar, kGreyStar, kGreyStar, 1.0f));
    }
    SetShown(rateBtn, true);
}

void RateScreen::PressOpenRate() {
    // A low rating leaves the stored 0 in place, so the player is not asked again.
    if (stars < kGoodRating) {
        PressCloseRate();
        return;
    }
    if (const std::string url = StoreLinks::RateUrl(); !url.empty()) UrlOpener::Open(url);
    Close();
    Prefs::SetInt(prefKey, kStateRated);
    Prefs::Save();
}

void RateScreen::PressCloseRate() { Close(); }

void RateScreen::Close() {
    SetShown(rateScreen, false);
    SetPaused(false);
}

}  // namespace tr
