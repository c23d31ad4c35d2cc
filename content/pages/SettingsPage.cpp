/*
 * Lays out the settings page in a fixed 1180 by 650 box: action rows on the left, option buttons
 * on the right. Both columns start at the same height and use the same row step, so their rows
 * line up. The helpers write into the record that the builder returns. Captions of the key, pad
 * and option buttons stay empty here; only reset and back get their text.
 */
#include "content/pages/SettingsPage.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"

namespace tr {
namespace {

constexpr float kRowHeight = 40.0f;
constexpr float kRowStep = 46.0f;
// Height of the first row's centre above the box's centre; later rows go down from it.
constexpr float kTop = 212.0f;

// Makes a row-high button with an empty caption, two units below the style's small text size so
// that it suits the low button. The offsets x and y run from the parent's centre.
PageButton SmallButton(PageKit& kit, Widget& parent, const std::string& name, float width, float x, float y,
                       const Color& color) {
    PageButton made = kit.Button(parent, name, "", Place::Centre(width, kRowHeight, x, y), color);
    made.caption->SetFontSize(kit.Style().smallSize - 2);
    return made;
}

void ActionRows(PageKit& kit, Widget& box, SettingsPageWidgets& made) {
    const PageStyle& style = kit.Style();
    kit.Text(box, "Keys Heading", "[b]Key[/b]", style.smallSize,
             Place::Centre(200.0f, 30.0f, -250.0f, kTop + 40.0f), style.mutedText);
    kit.Text(box, "Pad Heading", "[b]Pad[/b]", style.smallSize,
             Place::Centre(190.0f, 30.0f, -40.0f, kTop + 40.0f), style.mutedText);
    for (int i = 0; i < kRideActionCount; ++i) {
        const auto action = static_cast<RideAction>(i);
        // Row 0 is at 212, row 1 at 166, row 2 at 120.
        const float y = kTop - static_cast<float>(i) * kRowStep;
        Label& name = kit.Text(box, std::string("Action ") + ControlBindings::ActionKey(action),
                               ControlBindings::ActionLabel(action), style.smallSize,
                               Place::Centre(170.0f, kRowHeight, -455.0f, y));
        name.SetAlignment(TextAlignment::Left);
        made.keys[static_cast<std::size_t>(i)] =
            SmallButton(kit, box, std::string("Key ") + ControlBindings::ActionKey(action), 200.0f, -250.0f,
                        y, style.neutral);
        made.pads[static_cast<std::size_t>(i)] =
            SmallButton(kit, box, std::string("Pad ") + ControlBindings::ActionKey(action), 190.0f, -40.0f, y,
                        style.neutral);
    }
}

void OptionColumn(PageKit& kit, Widget& box, SettingsPageWidgets& made) {
    const PageStyle& style = kit.Style();
    // Pointers into the caller's record let one loop fill separate fields. Entry i here pairs with
    // entry i of the names, so both lists must keep the same order and length.
    PageButton* options[] = {&made.deadZone,      &made.tilt,     &made.masterVolume, &made.musicVolume,
                             &made.effectsVolume, &made.graphics, &made.fps,          &made.fullScreen,
                             &made.pauseOnFocus,  &made.ghosts};
    const char* names[] = {"Dead Zone",           "Tilt Sensitivity", "Master Volume", "Music Volume",
                           "Effects Volume",      "Graphics",         "Fps Counter",   "Full Screen",
                           "Pause On Focus Loss", "Course Ghosts"};
    for (std::size_t i = 0; i < std::size(options); ++i)
        *options[i] = SmallButton(kit, box, names[i], 400.0f, 330.0f, kTop - static_cast<float>(i) * kRowStep,
                                  style.primary);
    // Ten options put the last row at -202 and this one at -258. Its buttons reach down to -278,
    // while the message line's top is at -279, so another option row needs a taller box or a
    // smaller step.
    const float bottom = kTop - static_cast<float>(std::size(options)) * kRowStep - 10.0f;
    made.reset = SmallButton(kit, box, "Reset", 195.0f, 232.0f, bottom, style.neutral);
    made.reset.caption->SetText("Reset to defaults");
    made.back = SmallButton(kit, box, "Back", 195.0f, 428.0f, bottom, style.confirm);
    made.back.caption->SetText("[b]Back[/b]");
}

}  // namespace

SettingsPageWidgets BuildSettingsPage(PageKit& kit, int depth) {
    const PageStyle& style = kit.Style();
    SettingsPageWidgets made;
    made.page = &kit.Page("Settings", "Settings", depth);
    Panel& page = *made.page;
    // A dimming layer that also keeps taps off the pages behind.
    kit.Fill(page, "Dim", Color(0.0f, 0.0f, 0.0f, 0.6f), Place::Fill()).SetTakesEvents(true);
    Sprite& box = kit.Box(page, "Box", Place::Centre(1180.0f, 650.0f));
    kit.Text(box, "Title", "[b]SETTINGS[/b]", style.headingSize,
             Place::Corner(Pivot::Top, 600.0f, 50.0f, 0.0f, -12.0f), style.accent);
    ActionRows(kit, box, made);
    OptionColumn(kit, box, made);
    made.message = &kit.Text(box, "Message", "", style.smallSize,
                             Place::Corner(Pivot::Bottom, 1100.0f, 34.0f, 0.0f, 12.0f), style.accent);
    // The kit makes pages active, so this one is hidden once all its widgets exist.
    page.GetObject().SetActive(false);
    return made;
}

}  // namespace tr
