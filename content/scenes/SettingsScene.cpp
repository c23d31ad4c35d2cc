/*
 * Builds the settings page and connects its buttons, captions and navigation to one SettingsMenu
 * on the page's object. Button presses reach the menu through a handle, and the menu holds the
 * captions in its own fields. The buttons are bound before the navigation list is made, because
 * each list entry copies the operation name from its button.
 */
#include "content/scenes/SettingsScene.h"

#include <functional>
#include <string>
#include <vector>

#include "content/pages/ButtonOperation.h"
#include "content/pages/SettingsPage.h"
#include "menus/ScreenOptionHighlightHandler.h"
#include "menus/SettingsMenu.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"

namespace tr {
namespace {

using Call = std::function<void(SettingsMenu&)>;

// Adds the common prefix, so "Close" becomes "SettingsMenu.Close", and wraps the call so that it
// runs only while the menu is alive.
void Bind(const Handle<SettingsMenu>& menu, const PageButton& button, const std::string& name, Call call) {
    ButtonOperation::Bind(button, "SettingsMenu." + name, [menu, call = std::move(call)] {
        if (SettingsMenu* live = menu.Get()) call(*live);
    });
}

// Makes a navigation entry from a button. The button must be bound first: without a
// ButtonOperation on it, ActionName keeps its default.
ScreenButtons Entry(const PageButton& button) {
    ScreenButtons entry;
    entry.ButtonSprite = button.sprite;
    entry.ClickButton = button.button;
    if (const auto* operation = button.object->GetComponent<ButtonOperation>())
        entry.ActionName = operation->name;
    return entry;
}

void BindPage(const Handle<SettingsMenu>& menu, const SettingsPageWidgets& page) {
    // Row i of keys and pads belongs to the RideAction with value i, so both arrays must follow
    // the enum's order.
    for (int i = 0; i < kRideActionCount; ++i) {
        const auto action = static_cast<RideAction>(i);
        const std::string suffix = ControlBindings::ActionKey(action);
        // The action is captured by value, so each button keeps its own and not a reference to a
        // loop local.
        Bind(menu, page.keys[static_cast<std::size_t>(i)], "BindKey(" + suffix + ")",
             [action](SettingsMenu& m) { m.BeginBindKey(action); });
        Bind(menu, page.pads[static_cast<std::size_t>(i)], "BindPad(" + suffix + ")",
             [action](SettingsMenu& m) { m.BeginBindPad(action); });
    }
    Bind(menu, page.deadZone, "StepDeadZone", [](SettingsMenu& m) { m.StepDeadZone(); });
    Bind(menu, page.tilt, "StepTiltSensitivity", [](SettingsMenu& m) { m.StepTiltSensitivity(); });
    // The three volume buttons share one method and differ by index: 0 is master, 1 music and 2
    // effects.
    Bind(menu, page.masterVolume, "StepVolume(0)", [](SettingsMenu& m) { m.StepVolume(0); });
    Bind(menu, page.musicVolume, "StepVolume(1)", [](SettingsMenu& m) { m.StepVolume(1); });
    Bind(menu, page.effectsVolume, "StepVolume(2)", [](SettingsMenu& m) { m.StepVolume(2); });
    Bind(menu, page.graphics, "StepGraphicsQuality", [](SettingsMenu& m) { m.StepGraphicsQuality(); });
    Bind(menu, page.fps, "ToggleFpsCounter", [](SettingsMenu& m) { m.ToggleFpsCounter(); });
    Bind(menu, page.fullScreen, "ToggleFullScreen", [](SettingsMenu& m) { m.ToggleFullScreen(); });
    Bind(menu, page.pauseOnFocus, "TogglePauseOnFocusLoss",
         [](SettingsMenu& m) { m.TogglePauseOnFocusLoss(); });
    Bind(menu, page.ghosts, "ToggleGhosts", [](SettingsMenu& m) { m.ToggleGhosts(); });
    Bind(menu, page.reset, "ResetToDefaults", [](SettingsMenu& m) { m.ResetToDefaults(); });
    Bind(menu, page.back, "Close", [](SettingsMenu& m) { m.Close(); });
}

}  // namespace

void AddSettingsPage(PageKit& kit, int depth, std::initializer_list<const PageButton*> openers) {
    const SettingsPageWidgets page = BuildSettingsPage(kit, depth);
    SceneObject& object = page.page->GetObject();
    SettingsMenu& menu = object.AddComponent<SettingsMenu>();
    // Captions use the same row index as the bindings, so a rebound action and its caption stay on
    // one row.
    for (int i = 0; i < kRideActionCount; ++i) {
        menu.KeyCaptions[static_cast<std::size_t>(i)] = page.keys[static_cast<std::size_t>(i)].caption;
        menu.PadCaptions[static_cast<std::size_t>(i)] = page.pads[static_cast<std::size_t>(i)].caption;
    }
    menu.DeadZoneCaption = page.deadZone.caption;
    menu.TiltCaption = page.tilt.caption;
    menu.MasterCaption = page.masterVolume.caption;
    menu.MusicCaption = page.musicVolume.caption;
    menu.EffectsCaption = page.effectsVolume.caption;
    menu.GraphicsCaption = page.graphics.caption;
    menu.FpsCaption = page.fps.caption;
    menu.FullScreenCaption = page.fullScreen.caption;
    menu.PauseCaption = page.pauseOnFocus.caption;
    menu.GhostsCaption = page.ghosts.caption;
    menu.MessageLabel = page.message;
    const Handle<SettingsMenu> handle(&menu);
    BindPage(handle, page);
    // The opener pointers are used only during this loop; the actions keep just the menu handle,
    // so the list may be a temporary.
    for (const PageButton* opener : openers)
        ButtonOperation::Bind(*opener, "SettingsMenu.Open", [handle] {
            if (SettingsMenu* live = handle.Get()) live->Open();
        });

    // Navigation: down the action rows (key, then pad), then the option column, reset and back.
    auto& navigation = object.AddComponent<ScreenOptionHighlightHandler>();
    // Action i takes positions 2i and 2i + 1: action 0 has its key at 0 and its pad at 1, and
    // action 2 has them at 4 and 5. The twelve options start at 2 * kRideActionCount, with back as
    // the last entry.
    for (int i = 0; i < kRideActionCount; ++i) {
        navigation.Buttons.push_back(Entry(page.keys[static_cast<std::size_t>(i)]));
        navigation.Buttons.push_back(Entry(page.pads[static_cast<std::size_t>(i)]));
    }
    for (const PageButton* option : {&page.deadZone, &page.tilt, &page.masterVolume, &page.musicVolume,
                                     &page.effectsVolume, &page.graphics, &page.fps, &page.fullScreen,
                                     &page.pauseOnFocus, &page.ghosts, &page.reset, &page.back})
        navigation.Buttons.push_back(Entry(*option));
    navigation.OutsideScreenStack = true;
    navigation.IsOverlay = true;
    // The same depth the page was built with; change both together through the parameter.
    navigation.PageDepth = depth;
    // The menu and its navigation sit on the same object, and the menu gets this pointer only
    // after the button list is complete.
    menu.Navigation = &navigation;
}

}  // namespace tr
