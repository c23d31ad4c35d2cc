/*
 * Builds two passive screens: the loading screen with its promotion picture, and the notice shown
 * while an advert is awaited. Both are fixed text over a background, so little is handed back: the
 * page of each, and the promotion picture for the loading screen.
 */
#include "content/pages/GamePages.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"

namespace tr {

LoadingPage BuildLoadingPage(PageKit& kit) {
    const PageStyle& style = kit.Style();
    LoadingPage made;
    made.page = &kit.Page("Loading", "Loading", GamePageDepth::kLoading);
    Panel& page = *made.page;
    kit.Fill(page, "Background", style.backdrop, Place::Fill());
    // The last inset is from the top: on a screen 720 units tall, 360 leaves the glow on the lower
    // half. Depth 1 lifts it over the backdrop.
    kit.Fill(page, "Glow", Color(0.16f, 0.30f, 0.55f, 0.55f), Place::Fill(0.0f, 0.0f, 0.0f, 360.0f),
             style.gradientSprite)
        .SetDepth(1);
    kit.Title(page, "TORUS RIDER", style.bannerRoom + 60.0f);
    kit.Text(page, "Subtitle", "Open roads on a world without edges", style.bodySize,
             Place::Corner(Pivot::Top, 900.0f, 40.0f, 0.0f, -(style.bannerRoom + 150.0f)), style.mutedText);
    kit.Text(page, "Loading", "[b]Loading…[/b]", style.headingSize,
             Place::Centre(600.0f, 60.0f, 0.0f, -10.0f));
    kit.Text(page, "Tip", "Tip: ride off any edge of the map and you come back in on the other side.",
             style.smallSize, Place::Corner(Pivot::Bottom, 900.0f, 36.0f, 0.0f, style.margin + 10.0f),
             style.mutedText);
    // The picture below is 220 units tall and starts at the margin, so a lift of margin + 230
    // leaves 10 units between it and this caption.
    kit.Text(page, "Promo Caption", "More games", style.smallSize,
             Place::Corner(Pivot::BottomRight, 220.0f, 30.0f, -style.margin, style.margin + 230.0f),
             style.mutedText);
    // The only widget here that callers can reach besides the page; its slot is fixed at 220 by
    // 220.
    made.promo = &kit.Picture(page, "Promo",
                              Place::Corner(Pivot::BottomRight, 220.0f, 220.0f, -style.margin, style.margin));
    return made;
}

AdvertWaitPage BuildAdvertWaitPage(PageKit& kit) {
    const PageStyle& style = kit.Style();
    AdvertWaitPage made;
    made.page = &kit.Page("Advert Wait", "adLoading", GamePageDepth::kAdvertWait);
    Panel& page = *made.page;
    // note: the dimming takes the pointer so nothing behind is pressed while the advert comes.
    kit.Fill(page, "Dim", style.dim, Place::Fill()).SetTakesEvents(true);
    Sprite& box = kit.Box(page, "Box", Place::Centre(520.0f, 170.0f));
    // Centred 20 units above the middle and 60 tall, it reaches down to -10, while the detail line
    // below starts at -23, so the two lines stay apart.
    kit.Text(box, "Text", "[b]Advert loading…[/b]", style.headingSize,
             Place::Centre(460.0f, 60.0f, 0.0f, 20.0f));
    kit.Text(box, "Detail", "The game goes on in a moment", style.smallSize,
             Place::Centre(460.0f, 34.0f, 0.0f, -40.0f), style.mutedText);
    return made;
}

}  // namespace tr
