/*
 * Builds the pages that lie over another page: pause, the quit question, the choice of controls,
 * and a plain page with only a title. Each builder opens a page, dims what is below while taking
 * its events, adds its content and returns the parts other code needs. What a button does is not
 * decided here; the structs only hand the buttons out.
 */
#include <fmt/format.h>

#include "content/pages/GamePages.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"

namespace tr {
namespace {

/// The dimming over the page below an overlay; it takes the pointer so that nothing below is
/// pressed through it.
void Dim(PageKit& kit, Panel& page) {
    kit.Fill(page, "Dim", kit.Style().dim, Place::Fill()).SetTakesEvents(true);
}

}  // namespace

PausePage BuildPausePage(PageKit& kit) {
    const PageStyle& style = kit.Style();
    PausePage made;
    made.page = &kit.Page("Pause", "Pause", GamePageDepth::kPause);
    Panel& page = *made.page;
    Dim(kit, page);
    // The box sits left of centre and the promotion picture right of it; both fit a 4:3 screen.
    Sprite& box = kit.Box(page, "Box", Place::Centre(520.0f, 600.0f, -140.0f, -30.0f));
    kit.Text(box, "Title", "[b]PAUSED[/b]", style.headingSize + 8,
             Place::Corner(Pivot::Top, 460.0f, 64.0f, 0.0f, -28.0f), style.accent);
    // Column returns the buttons in the order of this list, and the indexes below depend on it. A
    // new entry in the middle shifts every later index.
    const std::vector<PageButton> buttons =
        kit.Column(box,
                   {{"Resume", "Resume", style.confirm},
                    {"Menu", "Enter The Garage", style.primary},
                    {"Change Controls", "Change Controls", style.neutral},
                    {"Choose Map", "Choose Map", style.neutral},
                    {"Settings", "Settings", style.neutral}},
                   Place::Corner(Pivot::Top, 400.0f, style.buttonHeight, 0.0f, -104.0f));
    made.resume = buttons[0];
    made.menu = buttons[1];
    // A second pointer to the Menu button's own caption, not another label; a text set through
    // either one shows on the button.
    made.menuButtonLabel = made.menu.caption;
    made.changeControls = buttons[2];
    made.chooseMap = buttons[3];
    made.settings = buttons[4];
    kit.Text(page, "Promo Caption", "More games", style.smallSize,
             Place::Centre(240.0f, 30.0f, 300.0f, 150.0f), style.mutedText);
    // The picture covers 180 to 420 from the screen's centre and the box -400 to 120, so 60 units
    // stay free between them. Its caption above and the reward button below share the centre at
    // 300 and have to move with it.
    made.promo = &kit.Picture(page, "Promo", Place::Centre(240.0f, 240.0f, 300.0f, 0.0f));
    made.reward = kit.Button(page, "Free Cash", "Free cash: watch an advert",
                             Place::Centre(240.0f, 64.0f, 300.0f, -170.0f), style.confirm);
    made.reward.caption->SetFontSize(style.smallSize);
    return made;
}

// The names, the depth and the question come from the caller, so one builder can serve pages that
// differ only in these.
BackscreenPage BuildBackscreenPage(PageKit& kit, const std::string& objectName, const std::string& reportName,
                                   int depth, const std::string& question) {
    const PageStyle& style = kit.Style();
    BackscreenPage made;
    made.page = &kit.Page(objectName, reportName, depth);
    Panel& page = *made.page;
    Dim(kit, page);
    Sprite& box = kit.Box(page, "Box", Place::Centre(880.0f, 600.0f));
    kit.Text(box, "Question", "[b]" + question + "[/b]", style.headingSize,
             Place::Corner(Pivot::Top, 820.0f, 60.0f, 0.0f, -30.0f));
    const std::vector<PageButton> row =
        kit.Row(box,
                {{"Quit", "Quit", style.danger},
                 {"Resume", "Resume", style.confirm},
                 {"Rate", "Rate Us", style.primary}},
                Place::Corner(Pivot::Top, 250.0f, style.buttonHeight, 0.0f, -120.0f), 250.0f);
    made.quit = row[0];
    made.resume = row[1];
    made.rate = row[2];
    kit.Text(box, "More Games", "More games you may like", style.bodySize,
             Place::Corner(Pivot::Top, 820.0f, 40.0f, 0.0f, -230.0f), style.mutedText);
    for (int i = 0; i < 3; ++i) {
        // Centres the three pictures on the box: i = 0, 1, 2 gives -270, 0 and 270. At 240 wide
        // they leave gaps of 30 and span 780 of the box's 880 units.
        const float dx = (static_cast<float>(i) - 1.0f) * 270.0f;
        // The depth of 5 goes to the picture's frame; Picture puts the image itself one above, at
        // 6.
        made.promos[i] = &kit.Picture(box, fmt::format("Promo {}", i + 1),
                                      Place::Corner(Pivot::Bottom, 240.0f, 240.0f, dx, 36.0f).WithDepth(5));
    }
    return made;
}

// The advanced form is the one that can be left without choosing: it alone gets a Back button, and
// a box 100 units taller to hold it. The tiles end 390 below the top, so in the 520 high box Back,
// 28 to 98 above the bottom, stays 32 clear of them.
ControlSelectPage BuildControlSelectPage(PageKit& kit, bool advanced) {
    const PageStyle& style = kit.Style();
    ControlSelectPage made;
    made.page = advanced ? &kit.Page("Control Select Advanced", "ControlSelectAdvanced",
                                     GamePageDepth::kControlSelect)
                         : &kit.Page("Control Select", "ControlSelect", GamePageDepth::kControlSelect);
    Panel& page = *made.page;
    Dim(kit, page);
    Sprite& box = kit.Box(page, "Box", Place::Centre(820.0f, advanced ? 520.0f : 420.0f));
    kit.Text(box, "Title", advanced ? "[b]CHANGE CONTROLS[/b]" : "[b]CHOOSE YOUR CONTROLS[/b]",
             style.headingSize, Place::Corner(Pivot::Top, 760.0f, 60.0f, 0.0f, -28.0f), style.accent);
    struct Choice {
        const char* name;
        const char* caption;
        const char* detail;
        const char* icon;
        float dx;
    };
    // The sign of `dx` also decides which field a tile is stored in: negative goes to `joystick`,
    // the rest to `tilt`. Swapping the two sides therefore needs a change to that test as well.
    const Choice choices[] = {
        {"Joystick", "[b]JOYSTICK[/b]", "Steer with the on-screen stick", "Knob", -190.0f},
        {"Tilt", "[b]TILT[/b]", "Steer by tilting the device", "Arrow Left", 190.0f},
    };
    for (const Choice& choice : choices) {
        PageButton tile =
            kit.Button(box, choice.name, choice.caption,
                       Place::Corner(Pivot::Top, 340.0f, 280.0f, choice.dx, -110.0f), style.primary);
        // Button stretches its caption over the whole tile. It is anchored again here to a strip
        // at the top, so that the icon fits in the middle and the detail line at the bottom. The
        // place carries its own depth, so the last argument is not used.
        PageKit::Apply(
            *tile.caption, *tile.sprite,
            Place::Corner(Pivot::Top, 300.0f, 50.0f, 0.0f, -18.0f).WithDepth(tile.sprite->Depth() + 1), 0);
        kit.Icon(*tile.sprite, "Icon", choice.icon, Place::Centre(110.0f, 110.0f, 0.0f, 0.0f).WithDepth(7),
                 style.text);
        kit.Text(*tile.sprite, "Detail", choice.detail, style.smallSize,
                 Place::Corner(Pivot::Bottom, 300.0f, 34.0f, 0.0f, 20.0f).WithDepth(7));
        (choice.dx < 0.0f ? made.joystick : made.tilt) = tile;
    }
    if (advanced) {
        made.back = kit.Button(box, "Back", "Back", Place::Corner(Pivot::Bottom, 260.0f, 70.0f, 0.0f, 28.0f),
                               style.neutral);
    }
    return made;
}

TitledPage BuildTitledPage(PageKit& kit, const std::string& objectName, const std::string& reportName,
                           const std::string& title) {
    TitledPage made;
    made.page = &kit.Page(objectName, reportName, GamePageDepth::kMission);
    Dim(kit, *made.page);
    // The distance counts from the screen's top, so adding the banner's room keeps the title 40
    // units below it.
    made.title = &kit.Title(*made.page, title, kit.Style().bannerRoom + 40.0f);
    return made;
}

}  // namespace tr
