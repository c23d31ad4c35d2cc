#pragma once

#include <array>

#include "content/pages/GamePages.h"
#include "content/pages/GaragePage.h"
#include "content/pages/PageKit.h"

namespace tr {

class Label;
class Panel;
class SceneObject;
class UiTexture;

// The pages of the main-menu scene. The page objects are named after the menu logic's fields
// (menuScreen, mapScreen, …) in the state report.

/// Draw depth of each page of the menu scene.
struct MenuPageDepth {
    static constexpr int kBackground = 0;
    static constexpr int kPages = 10;
    static constexpr int kNotice = 40;
    static constexpr int kBackScreen = 60;
    static constexpr int kLoadingAds = 80;
    static constexpr int kSettings = 90;
};

/// What every menu page stands on: the backdrop and the player's money.
struct MenuBackground {
    Panel* page = nullptr;
    Label* moneyLabel = nullptr;
};
MenuBackground BuildMenuBackground(PageKit& kit);

/// The title menu.
struct TitleMenuPage {
    Panel* page = nullptr;
    PageButton play, garage, getMoney, rate, quit, settings;
    /// The game's name over the menu.
    Label* title = nullptr;
    /// The square and the tall cross-promotion pictures.
    UiTexture* squarePromo = nullptr;
    UiTexture* tallPromo = nullptr;
};
TitleMenuPage BuildTitleMenuPage(PageKit& kit);

/// The map selector: the first map is free, the second carries the lock until bought.
struct MapSelectorPage {
    Panel* page = nullptr;
    PageButton map1, map2, back;
    /// The lock over the second map (a button that buys it).
    PageButton megonaLock;
};
MapSelectorPage BuildMapSelectorPage(PageKit& kit);

/// The money page with the rewarded-advert offer.
struct ShopPage {
    Panel* page = nullptr;
    PageButton rewardButton, back;
    Label* rewardLabelValue = nullptr;
};
ShopPage BuildShopPage(PageKit& kit);

/// The notice that the player has not enough money.
struct NotEnoughMoneyPage {
    Panel* page = nullptr;
    PageButton getMoney, ok;
};
NotEnoughMoneyPage BuildNotEnoughMoneyPage(PageKit& kit);

/// The overlay while a rewarded advert loads.
struct LoadingAdsPage {
    Panel* page = nullptr;
};
LoadingAdsPage BuildLoadingAdsPage(PageKit& kit);

/// Every page of the menu scene.
struct MenuPageSet {
    MenuBackground background;
    TitleMenuPage menu;
    MapSelectorPage map;
    ShopPage shop;
    NotEnoughMoneyPage money;
    BackscreenPage back;
    LoadingAdsPage loadingAds;
    RewardMessagePanel rewardMessage;
    GaragePage garage;
};
/// Builds every page of the menu scene under the kit's root.
MenuPageSet BuildMenuPages(PageKit& kit);

}  // namespace tr
