#pragma once

#include <array>

#include "content/pages/PageKit.h"

namespace tr {

class Label;
class Panel;
class SceneObject;
class Sprite;

/// The garage of the menu scene, over the showroom where the vehicle turns: the vehicle's name,
/// its three rating bars, the arrows, the drive and police buttons, and the lock panel with the
/// price, the miles still to drive and the advert offer. The middle of the page is left clear so
/// the vehicle shows through.
struct GaragePage {
    Panel* page = nullptr;
    Label* nameLabel = nullptr;
    Label* moneyLabel = nullptr;
    Label* milesDrivenLabel = nullptr;
    /// The filled bars of the speed, handling and off-road ratings.
    std::array<Sprite*, 3> ratingBars{};
    PageButton previous, next, drive, buyPolice, selectPolice, back;
    /// The lock panel and what is on it.
    SceneObject* lockPanel = nullptr;
    Label* priceLabel = nullptr;
    Label* milesLabel = nullptr;
    PageButton buy, watchReward;
    Label* rewardLabel = nullptr;
};
GaragePage BuildGaragePage(PageKit& kit, int depth);

}  // namespace tr
