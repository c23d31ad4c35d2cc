/*
 * Builds two modal pages, the reward notice and the general message popup, from PageKit parts.
 * Each builder opens a page at its own depth, lays an event-taking dim across the screen, and puts
 * a box with labels and buttons on top. The header, title and body labels start empty; the
 * returned struct hands out pointers so that other code can fill them and react to the buttons.
 */
#include "content/pages/GamePages.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"

namespace tr {

RewardMessagePanel BuildRewardMessagePanel(PageKit& kit) {
    const PageStyle& style = kit.Style();
    RewardMessagePanel made;
    made.page = &kit.Page("Reward Message", "RewardMessage", GamePageDepth::kRewardMessage);
    Panel& page = *made.page;
    kit.Fill(page, "Dim", style.dim, Place::Fill()).SetTakesEvents(true);
    Sprite& box = kit.Box(page, "Box", Place::Centre(760.0f, 400.0f));
    // The stack is measured down from the box's top edge: the coin covers 24 to 96 and the header
    // 104 to 160, which leaves 8 units between them.
    kit.Icon(box, "Coin", "Coin", Place::Corner(Pivot::Top, 72.0f, 72.0f, 0.0f, -24.0f), style.accent);
    made.header = &kit.Text(box, "Header", "", style.headingSize,
                            Place::Corner(Pivot::Top, 700.0f, 56.0f, 0.0f, -104.0f), style.accent);
    made.body = &kit.Text(box, "Body", "", style.bodySize, Place::Centre(680.0f, 110.0f, 0.0f, -20.0f));
    made.body->SetAlignment(TextAlignment::Center);
    made.close = kit.Button(box, "Close", "Ok", Place::Corner(Pivot::Bottom, 240.0f, 72.0f, 0.0f, 28.0f),
                            style.confirm);
    return made;
}

MessagePopupPage BuildMessagePopupPage(PageKit& kit) {
    const PageStyle& style = kit.Style();
    MessagePopupPage made;
    made.page = &kit.Page("Message Popup", "MessagePopup", GamePageDepth::kPopup);
    Panel& page = *made.page;
    // why: the blocker covers the screen and takes events, so a touch beside the box neither
    // reaches the page behind nor turns a showroom camera.
    kit.Fill(page, "Blocker", style.dim, Place::Fill()).SetTakesEvents(true);
    Sprite& box = kit.Box(page, "Box", Place::Centre(820.0f, 460.0f));
    box.SetTakesEvents(true);
    made.title = &kit.Text(box, "Title", "", style.headingSize,
                           Place::Corner(Pivot::Top, 760.0f, 64.0f, 0.0f, -26.0f), style.accent);
    made.title->SetAlignment(TextAlignment::Center);
    made.body = &kit.Text(box, "Body", "", style.bodySize, Place::Centre(760.0f, 220.0f, 0.0f, 20.0f));
    made.body->SetAlignment(TextAlignment::Center);
    // Yes and No share this place, moved 150 to either side, so they cover -270 to -30 and 30 to
    // 270. Ok stays in the middle, -120 to 120, and overlaps both: show either the pair or Ok.
    const Place bottom = Place::Corner(Pivot::Bottom, 240.0f, 72.0f, 0.0f, 32.0f);
    made.yes = kit.Button(box, "Yes Button", "Yes", bottom.Moved(-150.0f, 0.0f), style.confirm);
    made.no = kit.Button(box, "No Button", "No", bottom.Moved(150.0f, 0.0f), style.danger);
    made.ok = kit.Button(box, "Ok Button", "Ok", bottom, style.confirm);
    return made;
}

}  // namespace tr
