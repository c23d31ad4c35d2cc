/*
 * Assembles the rating prompt: a dimming layer, a box on it, then texts, stars and two buttons
 * inside the box. Nothing is wired to a handler here; the returned record hands the widgets to the
 * caller.
 */
#include <string>

#include "content/pages/GamePages.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"

namespace tr {

RatePage BuildRatePage(PageKit& kit) {
    const PageStyle& style = kit.Style();
    RatePage made;
    made.page = &kit.Page("Rate Screen", "RateScreen", GamePageDepth::kRate);
    Panel& page = *made.page;
    // Taking events stops taps from reaching the pages behind the prompt.
    kit.Fill(page, "Dim", style.dim, Place::Fill()).SetTakesEvents(true);
    Sprite& box = kit.Box(page, "Box", Place::Centre(820.0f, 460.0f));
    box.SetTakesEvents(true);
    kit.Text(box, "Title", "[b]ENJOYING TORUS RIDER?[/b]", style.headingSize,
             Place::Corner(Pivot::Top, 760.0f, 60.0f, 0.0f, -26.0f), style.accent);
    kit.Text(box, "Question", "How many stars would you give it?", style.bodySize,
             Place::Corner(Pivot::Top, 760.0f, 40.0f, 0.0f, -96.0f), style.mutedText);
    // The star objects are named by their place: the prompt reads the count from the name.
    constexpr float kStarSide = 104.0f;
    constexpr float kStarGap = 124.0f;
    for (std::size_t i = 0; i < made.stars.size(); ++i) {
        // Index 2 is the middle: index 0 lands at -248, index 4 at 248. Stars 104 wide, 124 apart,
        // leave 20 units between them.
        const float dx = (static_cast<float>(i) - 2.0f) * kStarGap;
        made.stars[i] = kit.RoundButton(box, std::to_string(i + 1), "",
                                        Place::Centre(kStarSide, kStarSide, dx, 10.0f), "Star");
        made.stars[i].icon->SetSize(kStarSide * 0.7f, kStarSide * 0.7f);
    }
    // Moved 150 either way, the two 240-wide buttons leave 60 units between them.
    const Place bottom = Place::Corner(Pivot::Bottom, 240.0f, 72.0f, 0.0f, 30.0f);
    made.skip = kit.Button(box, "Skip", "Not now", bottom.Moved(-150.0f, 0.0f), style.neutral);
    made.rate = kit.Button(box, "Rate", "Rate", bottom.Moved(150.0f, 0.0f), style.confirm);
    return made;
}

}  // namespace tr
