/*
 * Builds the menu scene's pages: background, title menu, map choice, shop, notices and garage.
 * BuildMenuPages calls the builders in turn with one PageKit and gathers their results in a
 * MenuPageSet. Each builder makes its page, hangs widgets on it and returns pointers to the ones
 * other code needs, such as buttons and changing labels. No button is given an action here and no
 * page is shown or hidden, so both are left to the holder of the set.
 */
#include "content/pages/MenuPages.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"

namespace tr {
namespace {

/// The map card: a large button with the map's name at the top, a picture and a line below.
PageButton MapCard(PageKit& kit, Widget& page, const char* name, const char* caption, const char* detail,
                   float dx, const Color& color) {
    const PageStyle& style = kit.Style();
    PageButton card = kit.Button(page, name, caption, Place::Centre(400.0f, 320.0f, dx, -10.0f), color);
    // Moves the caption that Button made into a strip at the top, freeing the middle for the icon
    // and the bottom for the detail line. Its depth is taken from the card's sprite plus one, so
    // it draws over the card.
    PageKit::Apply(*card.caption, *card.sprite,
                   Place::Corner(Pivot::Top, 360.0f, 56.0f, 0.0f, -24.0f).WithDepth(card.sprite->Depth() + 1),
                   0);
    card.caption->SetFontSize(style.headingSize);
    // Icon and detail use the fixed depth 7, which the lock parts on the Megona card have to
    // exceed in order to cover them.
    kit.Icon(*card.sprite, "Icon", "Motorbike", Place::Centre(120.0f, 120.0f, 0.0f, 0.0f).WithDepth(7),
             Color(1.0f, 1.0f, 1.0f, 0.85f));
    kit.Text(*card.sprite, "Detail", detail, style.smallSize,
             Place::Corner(Pivot::Bottom, 360.0f, 34.0f, 0.0f, 24.0f).WithDepth(7));
    return card;
}

}  // namespace

// The money label lives here and not on the title, map or shop page, so one label serves them
// while this background is behind them. The garage builds its own.
MenuBackground BuildMenuBackground(PageKit& kit) {
    const PageStyle& style = kit.Style();
    MenuBackground made;
    made.page = &kit.Page("Menu Background", "menuBackground", MenuPageDepth::kBackground);
    Panel& page = *made.page;
    kit.Fill(page, "Backdrop", style.backdrop, Place::Fill());
    kit.Fill(page, "Glow", Color(0.16f, 0.30f, 0.55f, 0.55f), Place::Fill(0.0f, 0.0f, 0.0f, 360.0f),
             style.gradientSprite)
        .SetDepth(1);
    // note: the screen is always 720 units tall, so insets from the top give strips of fixed height.
    kit.Fill(page, "Road", Color(0.12f, 0.13f, 0.16f, 1.0f), Place::Fill(0.0f, 0.0f, 0.0f, 630.0f))
        .SetDepth(1);
    // Insets of 43 from the bottom and 673 from the top leave 720 - 43 - 673 = 4 units. The line
    // spans 43 to 47, the middle of the road strip, which is 720 - 630 = 90 units tall.
    kit.Fill(page, "Road Line", Color(0.95f, 0.85f, 0.30f, 0.8f), Place::Fill(0.0f, 43.0f, 0.0f, 673.0f))
        .SetDepth(2);
    const float top = -(style.bannerRoom + 8.0f);
    kit.Icon(page, "Coin", "Coin", Place::Corner(Pivot::TopRight, 44.0f, 44.0f, -style.margin, top),
             style.accent);
    // Offset by the 44-unit coin plus a gap of 12.
    made.moneyLabel =
        &kit.Text(page, "Money", "0", style.bodySize + 4,
                  Place::Corner(Pivot::TopRight, 300.0f, 44.0f, -(style.margin + 56.0f), top), style.accent);
    // Right alignment keeps the last digit beside the coin, so a longer amount grows to the left,
    // away from it.
    made.moneyLabel->SetAlignment(TextAlignment::Right);
    return made;
}

TitleMenuPage BuildTitleMenuPage(PageKit& kit) {
    const PageStyle& style = kit.Style();
    TitleMenuPage made;
    made.page = &kit.Page("Menu Screen", "menuScreen", MenuPageDepth::kPages);
    Panel& page = *made.page;
    made.title = &kit.Title(page, "TORUS RIDER", style.bannerRoom + 70.0f);
    kit.Text(page, "Subtitle", "Ride a world without edges", style.bodySize,
             Place::Corner(Pivot::Top, 800.0f, 40.0f, 0.0f, -(style.bannerRoom + 150.0f)), style.mutedText);
    // The result is read by position below, so the order of this list and the indices have to
    // change together. An entry added in the middle would otherwise hand its button to the wrong
    // field, for example quit acting as rate.
    const std::vector<PageButton> buttons =
        kit.Column(page,
                   {{"Play", "[b]PLAY[/b]", style.confirm},
                    {"Garage", "Garage", style.primary},
                    {"Get Money", "Get Money", style.primary},
                    {"Rate", "Rate Us", style.neutral},
                    {"Quit", "Quit", style.neutral}},
                   Place::Centre(style.buttonWidth, style.buttonHeight, 0.0f, 80.0f));
    made.play = buttons[0];
    made.garage = buttons[1];
    made.getMoney = buttons[2];
    made.rate = buttons[3];
    made.quit = buttons[4];
    // Settings sits in the bottom-left corner, below the square promotion picture.
    made.settings = kit.Button(page, "Settings", "Settings",
                               Place::Corner(Pivot::BottomLeft, 200.0f, 56.0f, style.margin, style.margin),
                               style.neutral);
    // The promotion pictures stand at the sides: square left, tall right (inside a 4:3 screen).
    made.squarePromo =
        &kit.Picture(page, "Square Promo", Place::Corner(Pivot::Left, 200.0f, 200.0f, style.margin, -40.0f));
    made.tallPromo =
        &kit.Picture(page, "Tall Promo", Place::Corner(Pivot::Right, 160.0f, 300.0f, -style.margin, -40.0f));
    return made;
}

// Both cards are built alike; only the second gets a lock, which is returned as a button of its
// own, so its tap can be handled apart from the card's.
MapSelectorPage BuildMapSelectorPage(PageKit& kit) {
    const PageStyle& style = kit.Style();
    MapSelectorPage made;
    made.page = &kit.Page("Map Screen", "mapScreen", MenuPageDepth::kPages);
    Panel& page = *made.page;
    kit.Title(page, "CHOOSE A MAP", style.bannerRoom + 50.0f);
    // With cards 400 wide, centres at -215 and 215 leave 30 units between them: the left one ends
    // at -15 and the right one starts at 15.
    made.map1 = MapCard(kit, page, "Map 1", "[b]TORUS CITY[/b]", "A city grid inside a ring road", -215.0f,
                        style.primary);
    made.map2 = MapCard(kit, page, "Map 2", "[b]MEGONA[/b]", "Five towns joined by highways", 215.0f,
                        Color(0.55f, 0.30f, 0.75f, 1.0f));
    // The lock is a button over the card: it takes the tap first and buys the map.
    made.megonaLock = kit.Cover(*made.map2.sprite, "Megona Lock", Color(0.0f, 0.0f, 0.0f, 0.62f), 8, true);
    Widget& lock = *made.megonaLock.frame;
    // The price has its own backing, which hides the card's detail line.
    kit.Fill(lock, "Price Backing", Color(0.08f, 0.06f, 0.12f, 1.0f),
             Place::Corner(Pivot::Bottom, 400.0f, 88.0f, 0.0f, 0.0f).WithDepth(9), style.buttonSprite)
        .SetType(SpriteType::Sliced);
    kit.Icon(lock, "Lock Icon", "Lock", Place::Centre(90.0f, 90.0f, 0.0f, 20.0f).WithDepth(10), style.accent);
    // The price is fixed text and its label is not returned, so a change of price has to be made
    // here by hand. It spans 24 to 64 units from the bottom, inside the 88-unit backing.
    kit.Text(lock, "Price", "[b]Unlock for 500,000[/b]", style.bodySize,
             Place::Corner(Pivot::Bottom, 360.0f, 40.0f, 0.0f, 24.0f).WithDepth(10), style.accent);
    made.back =
        kit.Button(page, "Back", "Back",
                   Place::Corner(Pivot::BottomLeft, 220.0f, style.buttonHeight, style.margin, style.margin),
                   style.neutral);
    return made;
}

ShopPage BuildShopPage(PageKit& kit) {
    const PageStyle& style = kit.Style();
    ShopPage made;
    made.page = &kit.Page("Shop Screen", "shopScreen", MenuPageDepth::kPages);
    Panel& page = *made.page;
    kit.Title(page, "GET MONEY", style.bannerRoom + 50.0f);
    Sprite& box = kit.Box(page, "Box", Place::Centre(640.0f, 380.0f, 0.0f, -10.0f));
    kit.Text(box, "Offer", "Watch a short advert to earn money for the garage and the second map.",
             style.bodySize - 2, Place::Corner(Pivot::Top, 580.0f, 90.0f, 0.0f, -30.0f), style.text)
        .SetAlignment(TextAlignment::Center);
    made.rewardButton = kit.Button(box, "Reward Button", "Watch Advert",
                                   Place::Corner(Pivot::Bottom, 420.0f, 120.0f, 0.0f, 50.0f), style.confirm);
    // Moves the caption to the top of the 120-unit button so the reward amount fits beneath it.
    // Without this the two texts would share the middle.
    PageKit::Apply(*made.rewardButton.caption, *made.rewardButton.sprite,
                   Place::Corner(Pivot::Top, 380.0f, 44.0f, 0.0f, -14.0f).WithDepth(6), 0);
    // Starting text only; the label is returned so the amount can be replaced. It hangs on the
    // button's sprite and so moves with the button.
    made.rewardLabelValue =
        &kit.Text(*made.rewardButton.sprite, "Reward Value", "+1000", style.headingSize,
                  Place::Corner(Pivot::Bottom, 380.0f, 52.0f, 0.0f, 12.0f).WithDepth(6), style.accent);
    made.back =
        kit.Button(page, "Back", "Back",
                   Place::Corner(Pivot::BottomLeft, 220.0f, style.buttonHeight, style.margin, style.margin),
                   style.neutral);
    return made;
}

NotEnoughMoneyPage BuildNotEnoughMoneyPage(PageKit& kit) {
    const PageStyle& style = kit.Style();
    NotEnoughMoneyPage made;
    made.page = &kit.Page("Money Screen", "moneyScreen", MenuPageDepth::kNotice);
    Panel& page = *made.page;
    // Covers the whole screen and takes the pointer, so the page behind cannot be pressed until
    // this notice is gone.
    kit.Fill(page, "Dim", style.dim, Place::Fill()).SetTakesEvents(true);
    Sprite& box = kit.Box(page, "Box", Place::Centre(700.0f, 360.0f));
    kit.Text(box, "Title", "[b]NOT ENOUGH MONEY[/b]", style.headingSize,
             Place::Corner(Pivot::Top, 640.0f, 60.0f, 0.0f, -28.0f), style.accent);
    kit.Text(box, "Body", "You need more money for this. Watch an advert or ride missions to earn it.",
             style.bodySize - 2, Place::Centre(620.0f, 90.0f, 0.0f, 20.0f))
        .SetAlignment(TextAlignment::Center);
    // Read by position below, as with the title menu's column: the first entry is getMoney and the
    // second is ok.
    const std::vector<PageButton> row =
        kit.Row(box, {{"Get Money", "Get Money", style.confirm}, {"Ok", "Ok", style.neutral}},
                Place::Corner(Pivot::Bottom, 260.0f, 72.0f, 0.0f, 30.0f), 260.0f);
    made.getMoney = row[0];
    made.ok = row[1];
    return made;
}

// Holds no button, so the player cannot close it; whoever shows it has to hide it again through
// the page pointer. The dimming takes the pointer meanwhile.
LoadingAdsPage BuildLoadingAdsPage(PageKit& kit) {
    const PageStyle& style = kit.Style();
    LoadingAdsPage made;
    made.page = &kit.Page("Loading Ads Screen", "loadingAdsScreen", MenuPageDepth::kLoadingAds);
    Panel& page = *made.page;
    kit.Fill(page, "Dim", style.dim, Place::Fill()).SetTakesEvents(true);
    Sprite& box = kit.Box(page, "Box", Place::Centre(520.0f, 170.0f));
    kit.Text(box, "Text", "[b]Advert loading…[/b]", style.headingSize,
             Place::Centre(460.0f, 60.0f, 0.0f, 20.0f));
    kit.Text(box, "Detail", "Your reward follows the advert", style.smallSize,
             Place::Centre(460.0f, 34.0f, 0.0f, -40.0f), style.mutedText);
    return made;
}

// Builds the whole set up front. The title menu, map, shop and garage pages share the depth
// kPages, so depth does not order them among themselves and they are meant to show one at a time.
// The background, the money notice, the back screen and the advert notice each use a depth
// constant of their own.
MenuPageSet BuildMenuPages(PageKit& kit) {
    MenuPageSet pages;
    pages.background = BuildMenuBackground(kit);
    pages.menu = BuildTitleMenuPage(kit);
    pages.map = BuildMapSelectorPage(kit);
    pages.shop = BuildShopPage(kit);
    pages.money = BuildNotEnoughMoneyPage(kit);
    pages.back = BuildBackscreenPage(kit, "Back Screen", "backScreen", MenuPageDepth::kBackScreen,
                                     "Do you want to quit the game?");
    pages.loadingAds = BuildLoadingAdsPage(kit);
    pages.rewardMessage = BuildRewardMessagePanel(kit);
    pages.garage = BuildGaragePage(kit, MenuPageDepth::kPages);
    return pages;
}

}  // namespace tr
