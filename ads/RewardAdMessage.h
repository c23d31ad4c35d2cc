#pragma once

#include <cstdint>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tr {

class Label;
class SceneObject;

/// The panel that tells the player what a rewarded advert brought: money, a step towards a car
/// unlock, or nothing because the advert was closed early. Each message replaces the texts of the
/// one before and shows the panel; its close control hides it again. The component sits on an
/// object that stays active (the panel is `adsMessage`, usually a child). The newest one
/// registers when its scene starts. Main thread only.
class RewardAdMessage : public Component {
public:
    /// Kind of reward message.
    enum class adMessage : std::int32_t {
        /// The rewarded advert was closed; nothing was given.
        Closed = 0,
        /// Money was given.
        Money = 1,
        /// A watched advert counted towards a car unlock.
        Car = 2,
    };

    static constexpr const char* kCarHeader = "Car Rewarded!";
    static constexpr const char* kCarBody = "You've just have been rewarded for watching a reward advert";
    static constexpr const char* kMoneyHeader = "Money Rewarded!";
    static constexpr const char* kClosedHeader = "Reward Advert Cancelled!";
    static constexpr const char* kClosedBody =
        "Sorry but you must watch the full advert to receive a reward ! No Cash has been rewarded";

    /// The message panel of the scene that started last.
    static inline Handle<RewardAdMessage> Instance;

    /// The message panel.
    Handle<SceneObject> adsMessage;
    /// Heading and body; the first pair is used when `messageHeader` is set, the second otherwise.
    Handle<Label> messageHeader;
    Handle<Label> messageMain;
    Handle<Label> messageHeaderN;
    Handle<Label> messageMainN;
    /// The kind to show; callers set it before ShowMessage.
    adMessage message = adMessage::Closed;

    void Start() override;
    void OnDestroy() override;

    /// Writes the heading and body of the current `message` (the amount is used by Money only) and
    /// shows the panel. A kind outside the enumeration writes and shows nothing.
    void ShowMessage(int rewardValue);
    /// Hides the panel (the close control).
    void CloseScreen();

    /// The body of a Money message: "+" and the amount directly followed by "for".
    static std::string MoneyBody(int rewardValue);
};

}  // namespace tr
