#include "content/pages/GaragePage.h"

#include <string>

#include "platform/scene/SceneObject.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"

namespace tr {
namespace {

constexpr float kRatingWidth = 300.0f;

/// One rating: its name above a dark track with the filled bar on it.
Sprite& RatingBar(PageKit& kit, Widget& box, const std::string& name, float fromTop) {
    const PageStyle& style = kit.Style();
    kit.Text(box, name + " Name", name, style.smallSize,
             Place::Corner(Pivot::TopLeft, kRatingWidth, 30.0f, 20.0f, fromTop), style.mutedText)
        .SetAlignment(TextAlignment::Left);
    kit.Fill(box, name + " Track", Color(0.05f, 0.06f, 0.09f, 1.0f),
             Place::Corner(Pivot::TopLeft, kRatingWidth, 16.0f, 20.0f, fromTop - 34.0f).WithDepth(4));
    Sprite& bar =
        kit.Fill(box, name + " Bar", kit.Style().accent,
                 Place::Corner(Pivot::TopLeft, kRatingWidth, 16.0f, 20.0f, fromTop - 34.0f).WithDepth(5));
    bar.SetType(SpriteType::Filled);
    bar.SetFillDirection(FillDirection::Horizontal);
    bar.SetFillAmount(0.0f);
    return bar;
}

/// The ratings box in the lower left.
void BuildRatings(PageKit& kit, Panel& page, GaragePage& made) {
    Sprite& box = kit.Box(page, "Ratings",
                          Place::Corner(Pivot::BottomLeft, 340.0f, 220.0f, kit.Style().margin, 144.0f));
    made.ratingBars[0] = &RatingBar(kit, box, "Speed", -16.0f);
    made.ratingBars[1] = &RatingBar(kit, box, "Handling", -82.0f);
    made.ratingBars[2] = &RatingBar(kit, box, "Off-road", -148.0f);
}

/// The lock panel on the right: what the vehicle costs, the miles still to drive, the advert offer.
void BuildLockPanel(PageKit& kit, Panel& page, GaragePage& made) {
    const PageStyle& style = kit.Style();
    Sprite& box =
        kit.Box(page, "Lock Panel", Place::Corner(Pivot::Right, 360.0f, 380.0f, -style.margin, -10.0f));
    made.lockPanel = &box.GetObject();
    kit.Icon(box, "Lock Icon", "Lock", Place::Corner(Pivot::Top, 56.0f, 56.0f, -110.0f, -20.0f),
             style.accent);
    kit.Text(box, "Locked", "[b]LOCKED[/b]", style.headingSize,
             Place::Corner(Pivot::Top, 200.0f, 56.0f, 40.0f, -20.0f), style.accent);
    made.buy =
        kit.Button(box, "Buy", "", Place::Corner(Pivot::Top, 300.0f, 76.0f, 0.0f, -92.0f), style.confirm);
    kit.Icon(*made.buy.sprite, "Coin", "Coin",
             Place::Corner(Pivot::Left, 40.0f, 40.0f, 24.0f, 0.0f).WithDepth(7), style.accent);
    made.priceLabel = made.buy.caption;
    made.milesLabel = &kit.Text(box, "Miles", "", style.smallSize,
                                Place::Corner(Pivot::Top, 320.0f, 34.0f, 0.0f, -180.0f), style.mutedText);
    made.watchReward = kit.Button(box, "Watch Reward", "",
                                  Place::Corner(Pivot::Bottom, 300.0f, 110.0f, 0.0f, 24.0f), style.primary);
    made.rewardLabel = made.watchReward.caption;
    made.rewardLabel->SetFontSize(style.smallSize);
}

/// The buttons along the bottom: back, the arrows either side of drive, the police button. They fit
/// the 960 units of a 4:3 screen.
void BuildControls(PageKit& kit, Panel& page, GaragePage& made) {
    const PageStyle& style = kit.Style();
    // note: clear of the banner advert, which the menu shows along the bottom edge.
    const float bottom = 44.0f;
    made.back =
        kit.Button(page, "Back", "Back",
                   Place::Corner(Pivot::BottomLeft, 180.0f, 76.0f, style.margin, bottom), style.neutral);
    made.previous = kit.RoundButton(
        page, "Previous", "", Place::Corner(Pivot::Bottom, 80.0f, 80.0f, -165.0f, bottom), "Arrow Left");
    made.drive = kit.Button(page, "Drive", "[b]DRIVE[/b]",
                            Place::Corner(Pivot::Bottom, 220.0f, 84.0f, 0.0f, bottom), style.confirm);
    made.next = kit.RoundButton(page, "Next", "", Place::Corner(Pivot::Bottom, 80.0f, 80.0f, 165.0f, bottom),
                                "Arrow Right");
    // note: the upgrade and the police-look toggle share one place (and one name, like the HUD's
    // twin layouts); only one of them shows at a time.
    const Place police = Place::Corner(Pivot::BottomRight, 220.0f, 84.0f, -style.margin, bottom);
    made.buyPolice = kit.Button(page, "Police", "", police, style.primary);
    made.buyPolice.caption->SetFontSize(style.smallSize);
    made.selectPolice = kit.Button(page, "Police", "Police Look", police, Color(0.12f, 0.20f, 0.55f, 1.0f));
}

}  // namespace

GaragePage BuildGaragePage(PageKit& kit, int depth) {
    const PageStyle& style = kit.Style();
    GaragePage made;
    made.page = &kit.Page("Garage Screen", "garageScreen", depth);
    Panel& page = *made.page;
    const float top = -(style.bannerRoom + 8.0f);
    kit.Text(page, "Title", "GARAGE", style.bodySize,
             Place::Corner(Pivot::TopLeft, 300.0f, 44.0f, style.margin, top), style.mutedText)
        .SetAlignment(TextAlignment::Left);
    made.nameLabel = &kit.Text(page, "Vehicle Name", "", style.titleSize,
                               Place::Corner(Pivot::Top, 700.0f, 72.0f, 0.0f, top - 10.0f), style.text);
    kit.Icon(page, "Coin", "Coin", Place::Corner(Pivot::TopRight, 44.0f, 44.0f, -style.margin, top),
             style.accent);
    made.moneyLabel =
        &kit.Text(page, "Money", "0", style.bodySize + 4,
                  Place::Corner(Pivot::TopRight, 300.0f, 44.0f, -(style.margin + 56.0f), top), style.accent);
    made.moneyLabel->SetAlignment(TextAlignment::Right);
    made.milesDrivenLabel =
        &kit.Text(page, "Miles Driven", "", style.smallSize,
                  Place::Corner(Pivot::TopLeft, 420.0f, 64.0f, style.margin, top - 52.0f));
    made.milesDrivenLabel->SetAlignment(TextAlignment::Left);
    BuildRatings(kit, page, made);
    BuildLockPanel(kit, page, made);
    BuildControls(kit, page, made);
    return made;
}

}  // namespace tr
