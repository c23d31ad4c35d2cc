#pragma once

namespace tr {

/// What the advert manager tells the menu controller (implemented by the menu's logic).
class AdMenuListener {
public:
    virtual ~AdMenuListener() = default;
    /// Shows (true) or removes (false) the "loading advert" screen.
    virtual void ShowLoadingAds(bool show) = 0;
    /// A rewarded advert is ready: offer the reward button.
    virtual void ShowRewardBtn() = 0;
    /// The player earned the reward of a rewarded advert.
    virtual void GetReward() = 0;
    /// A rewarded advert ended; `closed` is true when it was closed (whether or not it paid).
    virtual void RewardFailed(bool closed) = 0;
};

}  // namespace tr
