#pragma once

#include <array>
#include <string>

#include "core/RatePrompt.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/Routine.h"

namespace tr {

class MissionManager;
class SceneObject;
class Sprite;

/// The rate-the-game prompt: offered at a calm moment after the second won mission of a run
/// (25 s of game time later, only on the in-game screen outside a mission), it pauses the game
/// and asks for one to five stars. Four or five stars open the game's store page; fewer, or the
/// skip button (shown after 3 s of game time), just close it. The stored "ScreenRate" says how
/// it went: absent never shown, 0 shown, 1 rated with four or five stars. At most once a run.
/// The newest prompt registers as the shared instance. Main thread only.
class RateScreen : public Component, public RatePrompt {
public:
    /// Game seconds between the mission that earns the prompt and the prompt.
    static constexpr float kShowDelaySeconds = 25.0f;
    /// Game seconds before the skip button shows on the prompt.
    static constexpr float kSkipDelaySeconds = 3.0f;
    /// Won missions of a run before the prompt is offered.
    static constexpr int kMissionsBeforePrompt = 2;
    /// Stars that count as a good rating (these open the store page).
    static constexpr int kGoodRating = 4;
    static constexpr int kStarCount = 5;
    /// Colour of a star that is not chosen (red, green and blue; alpha 1).
    static constexpr float kGreyStar = 0.3098039f;

    static inline Handle<RateScreen> Instance;

    // --- scene values ---
    Handle<MissionManager> _missionManager;
    /// The prompt page.
    Handle<SceneObject> rateScreen;
    std::string prefKey = "ScreenRate";
    /// The five star images, first star first.
    std::array<Handle<Sprite>, kStarCount> starsSprite{};
    /// Shown once a star is chosen.
    Handle<SceneObject> rateBtn;
    /// Shown a few seconds after the prompt opens.
    Handle<SceneObject> skipBtn;

    // --- state ---
    /// The prompt was shown in this run.
    bool sameSession = false;
    /// Stars chosen, 0 to 5.
    int stars = 0;

    void Awake() override;
    void OnDestroy() override;

    void CheckRateScreen() override;
    /// A star was tapped: `star`'s object is named by its place, "1" to "5".
    void PressStar(const SceneObject& star);
    void PressOpenRate() override;
    void PressCloseRate() override;

    /// A routine is waiting to show the prompt.
    bool IsPending() const { return pending_; }

private:
    Routine ShowAfterDelay();
    Routine ShowSkipAfterDelay();
    /// Hides the page and lets the game run again.
    void Close();

    bool pending_ = false;
};

}  // namespace tr
