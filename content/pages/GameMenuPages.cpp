/*
 * Builds the main menu, the map choice and the vehicle choice from the page kit's parts. Each
 * builder opens a page at its own depth, fills the background, adds title and buttons, and returns
 * the widgets that other code will wire or update. Cards are buttons with further widgets laid on
 * their sprite, and locks are covers drawn over a card. Within a card the explicit depths decide
 * what hides what, so new content has to fit into that order.
 */
#include <fmt/format.h>

#include "content/pages/GamePages.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"

namespace tr {

GameMenuPage BuildGameMenuPage(PageKit& kit) {
    const PageStyle& style = kit.Style();
    GameMenuPage made;
    made.page = &kit.Page("Main Menu", "Menu", GamePageDepth::kMenu);
    Panel& page = *made.page;
    kit.Fill(page, "Background", style.backdrop, Place::Fill());
    kit.Fill(page, "Glow", Color(0.16f, 0.30f, 0.55f, 0.5f), Place::Fill(0.0f, 0.0f, 0.0f, 360.0f),
             style.gradientSprite)
        .SetDepth(1);
    kit.Title(page, "TORUS RIDER", style.bannerRoom + 50.0f);
    // The buttons come back in the order of this list and are picked by index below, so a new or
    // moved entry needs the indices changed too.
    const std::vector<PageButton> buttons =
        kit.Column(page,
                   {{"Ride", "Ride", style.confirm},
                    {"Garage", "Garage", style.primary},
                    {"More Games", "More Games", style.neutral},
                    {"About", "About", style.neutral},
                    {"Settings", "Settings", style.neutral}},
                   Place::Centre(style.buttonWidth, style.buttonHeight, -150.0f, 100.0f));
    made.ride = buttons[0];
    made.garage = buttons[1];
    made.moreGames = buttons[2];
    made.about = buttons[3];
    made.settings = buttons[4];
    // The picture is 260 high around 0 and ends at 130; the caption, 30 high around 160, starts at
    // 145, which leaves 15 between them.
    kit.Text(page, "Promo Caption", "More games", style.smallSize,
             Place::Centre(260.0f, 30.0f, 230.0f, 160.0f), style.mutedText);
    made.promo = &kit.Picture(page, "Promo", Place::Centre(260.0f, 260.0f, 230.0f, 0.0f));
    return made;
}

LevelSelectPage BuildLevelSelectPage(PageKit& kit) {
    const PageStyle& style = kit.Style();
    LevelSelectPage made;
    made.page = &kit.Page("Level Select", "LevelSelect", GamePageDepth::kLevelSelect);
    Panel& page = *made.page;
    kit.Fill(page, "Background", style.backdrop, Place::Fill());
    kit.Title(page, "CHOOSE A MAP", style.bannerRoom + 40.0f);
    struct Card {
        const char* name;
        const char* caption;
        const char* detail;
        float dx;
    };
    // Cards 400 wide at -215 and 215 leave a gap of 30 in the middle. The first entry becomes
    // `map1` and the second `map2`, so their order matters.
    const Card cards[] = {{"Map 1", "[b]TORUS CITY[/b]", "A city grid inside a ring road", -215.0f},
                          {"Map 2", "[b]MEGONA[/b]", "Five towns joined by highways", 215.0f}};
    for (int i = 0; i < 2; ++i) {
        const Card& card = cards[i];
        PageButton button =
            kit.Button(page, card.name, card.caption, Place::Centre(400.0f, 300.0f, card.dx, 10.0f),
                       i == 0 ? style.primary : Color(0.55f, 0.30f, 0.75f, 1.0f));
        // The caption moves to the card's top; the detail and an icon fill the rest.
        PageKit::Apply(
            *button.caption, *button.sprite,
            Place::Corner(Pivot::Top, 360.0f, 56.0f, 0.0f, -24.0f).WithDepth(button.sprite->Depth() + 1), 0);
        button.caption->SetFontSize(style.headingSize);
        kit.Icon(*button.sprite, "Icon", "Motorbike", Place::Centre(120.0f, 120.0f, 0.0f, 0.0f).WithDepth(7),
                 Color(1.0f, 1.0f, 1.0f, 0.85f));
        kit.Text(*button.sprite, "Detail", card.detail, style.smallSize,
                 Place::Corner(Pivot::Bottom, 360.0f, 34.0f, 0.0f, 24.0f).WithDepth(7));
        (i == 0 ? made.map1 : made.map2) = button;
    }
    // The lock covers the second card while the map is not bought; it lets no tap through.
    const PageButton cover = kit.Cover(*made.map2.sprite, "Lock", Color(0.0f, 0.0f, 0.0f, 0.55f), 8, false);
    Widget& lock = *cover.frame;
    // This opaque strip hides the card's detail line, which lies 24 to 58 above the bottom edge,
    // within the strip's 82. The lock text then takes the same place. The depths run from card
    // content at 7 through the cover at 8 and this strip at 9 to the lock's icon and text at 10.
    kit.Fill(lock, "Lock Text Backing", Color(0.08f, 0.06f, 0.12f, 1.0f),
             Place::Corner(Pivot::Bottom, 400.0f, 82.0f, 0.0f, 0.0f).WithDepth(9), style.buttonSprite)
        .SetType(SpriteType::Sliced);
    kit.Icon(lock, "Lock Icon", "Lock", Place::Centre(90.0f, 90.0f, 0.0f, 10.0f).WithDepth(10), style.accent);
    kit.Text(lock, "Lock Text", "Buy it in the main menu for 500,000", style.smallSize,
             Place::Corner(Pivot::Bottom, 360.0f, 34.0f, 0.0f, 24.0f).WithDepth(10), style.accent);
    // Handed back so that the lock can be switched as a whole. It is left showing here, unlike the
    // locks of the vehicle cards.
    made.map2Lock = cover.object;
    made.back =
        kit.Button(page, "Back", "Back",
                   Place::Corner(Pivot::BottomLeft, 220.0f, style.buttonHeight, style.margin, style.margin),
                   style.neutral);
    return made;
}

BikeSelectPage BuildBikeSelectPage(PageKit& kit,
                                   const std::array<std::string, BikeSelectPage::kCards>& names) {
    const PageStyle& style = kit.Style();
    BikeSelectPage made;
    made.page = &kit.Page("Bike Select", "BikeSelect", GamePageDepth::kBikeSelect);
    Panel& page = *made.page;
    kit.Fill(page, "Dim", Color(0.03f, 0.04f, 0.07f, 0.86f), Place::Fill()).SetTakesEvents(true);
    kit.Title(page, "CHOOSE YOUR RIDE", 40.0f);
    // Five cards in a row: 176 wide with narrow gaps, 928 in all, inside a 4:3 screen's 960.
    constexpr float kCardWidth = 176.0f;
    constexpr float kCardGap = 12.0f;
    constexpr float kTextWidth = kCardWidth - 8.0f;
    const float step = kCardWidth + kCardGap;
    const float middle = static_cast<float>(BikeSelectPage::kCards - 1) * 0.5f;
    // The index is the link between card, name, note, lock and unlock text: all five arrays use
    // the same slot for one vehicle.
    for (std::size_t i = 0; i < BikeSelectPage::kCards; ++i) {
        // Centres the row on the screen. With five cards `middle` is 2 and the step 188, so the
        // cards sit at -376, -188, 0, 188 and 376. A sixth card would stay centred but widen the
        // row to 1116, more than the 960 available.
        const float dx = (static_cast<float>(i) - middle) * step;
        PageButton card = kit.Button(page, fmt::format("Vehicle {}", i + 1), "",
                                     Place::Centre(kCardWidth, 300.0f, dx, 20.0f), style.neutral);
        kit.Icon(*card.sprite, "Icon", "Motorbike", Place::Centre(120.0f, 120.0f, 0.0f, 45.0f).WithDepth(7),
                 i == 0 ? style.accent : style.text);
        made.vehicleNames[i] = &kit.Text(*card.sprite, "Name", "[b]" + names[i] + "[/b]", style.bodySize - 2,
                                         Place::Centre(kTextWidth, 40.0f, 0.0f, -55.0f).WithDepth(7));
        // The note reaches from -145 to -75: it starts where the name ends and stops 5 short of
        // the card's lower edge at -150. Only the first card begins with a text.
        made.vehicleNotes[i] =
            &kit.Text(*card.sprite, "Note", i == 0 ? "Ready to ride" : "", style.smallSize,
                      Place::Centre(kTextWidth, 70.0f, 0.0f, -110.0f).WithDepth(7), style.mutedText);
        // The lock over a card the player cannot use yet, with how far there is still to drive.
        const PageButton lock = kit.Cover(*card.sprite, "Lock", Color(0.0f, 0.0f, 0.0f, 0.5f), 8, false);
        kit.Icon(*lock.frame, "Lock Icon", "Lock", Place::Centre(64.0f, 64.0f, 0.0f, 60.0f).WithDepth(10),
                 style.accent);
        // Placed on the lock's frame and not on the card, so that it comes and goes with the lock.
        made.vehicleUnlockMethods[i] =
            &kit.Text(*lock.frame, "Unlock Method", "", style.smallSize,
                      Place::Centre(kTextWidth, 64.0f, 0.0f, 0.0f).WithDepth(10), style.accent);
        // Every card starts unlocked to the eye and to taps, until other code activates its lock.
        lock.object->SetActive(false);
        made.vehicleLocks[i] = lock.object;
        made.vehicles[i] = card;
    }
    // Starts empty, like the unlock texts; the figures are filled in from outside.
    made.milesDriven = &kit.Text(page, "Miles Driven", "", style.smallSize,
                                 Place::Corner(Pivot::Top, 700.0f, 54.0f, 0.0f, -120.0f), style.text);
    kit.Text(page, "Hint", "Tap a vehicle to ride it", style.smallSize,
             Place::Corner(Pivot::Bottom, 700.0f, 34.0f, 0.0f, 186.0f), style.mutedText);
    return made;
}

}  // namespace tr
