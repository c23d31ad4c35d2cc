/*
 * Shows the outcome of a rewarded advert by writing two labels and switching the panel on;
 * CloseScreen switches it off. The kind travels through the `message` field, not an argument, and
 * stays set between calls, so a caller that forgets to set it repeats the previous kind.
 */
#include "ads/RewardAdMessage.h"

#include <string>

#include "platform/scene/SceneObject.h"
#include "platform/scene/Singleton.h"
#include "platform/ui/Label.h"

namespace tr {

void RewardAdMessage::Start() { RegisterNewestInstance(Instance, this); }

void RewardAdMessage::OnDestroy() { UnregisterInstance(Instance, this); }

std::string RewardAdMessage::MoneyBody(int rewardValue) {
    return "You've just have been rewarded +" + std::to_string(rewardValue) + "for watching a reward advert";
}

void RewardAdMessage::ShowMessage(int rewardValue) {
    std::string header;
    std::string body;
    switch (message) {
        case adMessage::Car:
            header = kCarHeader;
            body = kCarBody;
            break;
        case adMessage::Money:
            header = kMoneyHeader;
            body = MoneyBody(rewardValue);
            break;
        case adMessage::Closed:
            header = kClosedHeader;
            body = kClosedBody;
            break;
        default:
            // Leaves before any label or the panel is touched, so an earlier message stays as it
            // was.
            return;
    }
    // The heading handle alone decides for both labels: with `messageHeader` set but `messageMain`
    // empty, the body is not written and `messageMainN` is not tried.
    const bool first = static_cast<bool>(messageHeader);
    if (Label* label = (first ? messageHeader : messageHeaderN).Get()) label->SetText(header);
    if (Label* label = (first ? messageMain : messageMainN).Get()) label->SetText(body);
    // note: writing a message also shows the panel, so every caller's message is seen.
    if (SceneObject* panel = adsMessage.Get()) panel->SetActive(true);
}

void RewardAdMessage::CloseScreen() {
    if (SceneObject* panel = adsMessage.Get()) panel->SetActive(false);
}

}  // namespace tr
