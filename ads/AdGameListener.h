#pragma once

namespace tr {

/// What the advert manager tells the game manager (implemented by the game scene's manager).
class AdGameListener {
public:
    virtual ~AdGameListener() = default;
    /// The player earned the reward of a rewarded advert (called from the main-thread queue).
    virtual void GetReward() = 0;
};

}  // namespace tr
