/*
 * Gives each page a highlight handler with an ordered list of entries that can be selected.
 * Buttons and promo pictures are turned into entries, gathered per page and moved into a handler
 * on the page's object. Pages of the game scene are mostly identified by a screen type, those of
 * the menu scene by a depth. The entries copy component pointers and action names when they are
 * built, so click handlers must be attached to the buttons before this code runs.
 */
#include "content/scenes/MenuNavigation.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "content/pages/ButtonOperation.h"
#include "content/pages/GamePages.h"
#include "content/pages/MenuPages.h"
#include "crosspromo/IAS_Handler.h"
#include "menus/ButtonHandler.h"
#include "menus/ButtonType.h"
#include "menus/ScreenOptionHighlightHandler.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/StateReport.h"
#include "platform/ui/Button.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiTexture.h"

namespace tr {
namespace {

/// The name the state report's button list gives what the object's click does.
std::string ActionName(const SceneObject& object) {
    // A ButtonHandler takes precedence over a ButtonOperation when an object has both. With
    // neither, an object called Slider is reported as Button(Slider), so the name is never blank.
    if (const auto* handler = object.GetComponent<ButtonHandler>())
        return ToString(handler->ButtonActionType);
    if (const auto* operation = object.GetComponent<ButtonOperation>()) return operation->name;
    return "Button(" + object.Name() + ")";
}

// The sprite and the button come from the page, while the handler is looked up on the object and
// is null for a button that works through a ButtonOperation alone.
ScreenButtons Entry(const PageButton& button) {
    ScreenButtons entry;
    entry.ButtonSprite = button.sprite;
    entry.ButtonEvent = button.object->GetComponent<ButtonHandler>();
    entry.ClickButton = button.button;
    entry.ActionName = ActionName(*button.object);
    return entry;
}

// Promo pictures have a texture in place of a button sprite, so ButtonSprite stays at its default.
// The picture must not be null; its handler and button may be.
ScreenButtons Entry(UiTexture* picture) {
    ScreenButtons entry;
    entry.IASTexture = picture;
    entry.IASHandler = picture->GetObject().GetComponent<IAS_Handler>();
    entry.ClickButton = picture->GetObject().GetComponent<Button>();
    entry.ActionName = ActionName(picture->GetObject());
    return entry;
}

/// What one page's handler is given.
struct PageEntries {
    // The order is the selection order, and startingSelection counts from 0 in this list.
    std::vector<ScreenButtons> buttons;
    int startingSelection = 0;
};

/// Adds the handler to the page's object; it wakes (recording the entries' own colours) when the
/// page first shows, or at once for a page that is showing.
ScreenOptionHighlightHandler& AddHandler(Panel& page, PageEntries entries) {
    SceneObject& object = page.GetObject();
    // The object is held inactive while the handler is filled, since a handler that wakes at once
    // would find no entries. The earlier state is put back afterwards, so hidden pages stay
    // hidden.
    const bool wasActive = object.ActiveSelf();
    object.SetActive(false);
    auto& handler = object.AddComponent<ScreenOptionHighlightHandler>();
    handler.Buttons = std::move(entries.buttons);
    handler.StartingSelection = entries.startingSelection;
    object.SetActive(wasActive);
    return handler;
}

// For pages that are told apart by their screen type. The reference returned by AddHandler lets
// the type be set after the object may already be active again.
void AddScreen(Panel* page, ScreenType screen, PageEntries entries) {
    AddHandler(*page, std::move(entries)).ScreenType = screen;
}

// For pages outside the screen stack, which are ordered by a depth number instead of a screen
// type.
void AddMenuPage(Panel* page, int depth, PageEntries entries) {
    ScreenOptionHighlightHandler& handler = AddHandler(*page, std::move(entries));
    handler.OutsideScreenStack = true;
    handler.PageDepth = depth;
}

// Takes pointers because an initializer list can't hold references. They are used only during the
// call, and the entries keep what they need. The starting index isn't checked here, so it has to
// fit the final list.
PageEntries Buttons(std::initializer_list<const PageButton*> buttons, int starting = 0) {
    PageEntries entries;
    for (const PageButton* button : buttons)
        entries.buttons.push_back(Entry(*button));
    entries.startingSelection = starting;
    return entries;
}

void AddHighlightReportField() {
    // The callback captures nothing and asks for the topmost highlight at each report, so it
    // doesn't depend on the handlers that exist now. An empty answer is reported as a JSON null
    // rather than as empty text.
    StateReport::SetField("highlight", [] {
        const std::string action = ScreenOptionHighlightHandler::TopmostHighlight();
        return action.empty() ? StateReport::Json() : StateReport::Json(action);
    });
}

}  // namespace

// Every page in the set must be built already, as its panel and buttons are dereferenced here.
void AddGameSceneNavigation(const GamePageSet& pages) {
    AddHighlightReportField();
    PageEntries menu = Buttons({&pages.menu.ride, &pages.menu.garage, &pages.menu.moreGames,
                                &pages.menu.about, &pages.menu.settings});
    // Appended after the five buttons, so the promo has index 5 and the buttons keep 0 to 4.
    menu.buttons.push_back(Entry(pages.menu.promo));
    AddScreen(pages.menu.page, ScreenType::Menu, std::move(menu));

    PageEntries pause = Buttons({&pages.pause.resume, &pages.pause.menu, &pages.pause.changeControls,
                                 &pages.pause.chooseMap, &pages.pause.settings});
    // The promo gets index 5 and the reward entry index 6, behind the five fixed buttons.
    pause.buttons.push_back(Entry(pages.pause.promo));
    pause.buttons.push_back(Entry(pages.pause.reward));
    AddScreen(pages.pause.page, ScreenType::Pause, std::move(pause));

    PageEntries back = Buttons({&pages.backscreen.resume, &pages.backscreen.quit, &pages.backscreen.rate});
    // However many promo pictures the page has, they follow resume, quit and rate, so the first
    // one has index 3.
    for (UiTexture* promo : pages.backscreen.promos)
        back.buttons.push_back(Entry(promo));
    AddScreen(pages.backscreen.page, ScreenType::Backscreen, std::move(back));

    AddScreen(pages.controlSelect.page, ScreenType::ControlSelect,
              Buttons({&pages.controlSelect.joystick, &pages.controlSelect.tilt}));
    AddScreen(pages.controlSelectAdvanced.page, ScreenType::ControlSelectAdvanced,
              Buttons({&pages.controlSelectAdvanced.joystick, &pages.controlSelectAdvanced.tilt,
                       &pages.controlSelectAdvanced.back}));
    AddScreen(pages.levelSelect.page, ScreenType::LevelSelect,
              Buttons({&pages.levelSelect.map1, &pages.levelSelect.map2, &pages.levelSelect.back}));
    PageEntries bikes;
    // The selection index equals the position in the page's vehicle list.
    for (const PageButton& vehicle : pages.bikeSelect.vehicles)
        bikes.buttons.push_back(Entry(vehicle));
    AddScreen(pages.bikeSelect.page, ScreenType::BikeSelect, std::move(bikes));
    // The consent page starts on its continue button.
    AddScreen(pages.adPersonalisation.page, ScreenType::AdPersonalisation,
              Buttons({&pages.adPersonalisation.slider, &pages.adPersonalisation.managePreferences,
                       &pages.adPersonalisation.continueButton},
                      2));

    PageEntries rate;
    // The stars go in first, so a star's index in the handler is its index in the row; rate and
    // skip follow them.
    for (const PageButton& star : pages.rate.stars)
        rate.buttons.push_back(Entry(star));
    rate.buttons.push_back(Entry(pages.rate.rate));
    rate.buttons.push_back(Entry(pages.rate.skip));
    // Index 4 is the fifth entry, which is the fifth star as long as the row has at least five.
    rate.startingSelection = 4;
    AddMenuPage(pages.rate.page, GamePageDepth::kRate, std::move(rate));

    // The popup gets neither a screen type nor a depth; the flag alone marks it as lying outside
    // both kinds of ordering.
    AddHandler(*pages.popup.page, Buttons({&pages.popup.yes, &pages.popup.no, &pages.popup.ok}))
        .IsPopupMessage = true;
}

// Every page here goes through AddMenuPage, so none of them takes part in the screen stack.
void AddMenuSceneNavigation(const MenuPageSet& pages) {
    AddHighlightReportField();
    PageEntries title = Buttons({&pages.menu.play, &pages.menu.garage, &pages.menu.getMoney, &pages.menu.rate,
                                 &pages.menu.settings, &pages.menu.quit});
    // The two promos take indices 6 and 7, after the six buttons.
    title.buttons.push_back(Entry(pages.menu.squarePromo));
    title.buttons.push_back(Entry(pages.menu.tallPromo));
    AddMenuPage(pages.menu.page, MenuPageDepth::kPages, std::move(title));
    // The map, shop and garage pages share one depth, one more than the title page's.
    AddMenuPage(pages.map.page, MenuPageDepth::kPages + 1,
                Buttons({&pages.map.map1, &pages.map.megonaLock, &pages.map.map2, &pages.map.back}));
    AddMenuPage(pages.shop.page, MenuPageDepth::kPages + 1,
                Buttons({&pages.shop.rewardButton, &pages.shop.back}));
    const GaragePage& garage = pages.garage;
    // The list is fixed even though some of these buttons are switched by the car selector, so the
    // indices don't shift from one vehicle to the next.
    AddMenuPage(garage.page, MenuPageDepth::kPages + 1,
                Buttons({&garage.previous, &garage.next, &garage.buy, &garage.watchReward, &garage.drive,
                         &garage.buyPolice, &garage.selectPolice, &garage.back}));
    AddMenuPage(pages.money.page, MenuPageDepth::kNotice, Buttons({&pages.money.getMoney, &pages.money.ok}));
    PageEntries back = Buttons({&pages.back.resume, &pages.back.quit, &pages.back.rate});
    // As in the game scene, the promos come after the three buttons, so their number can change
    // without moving resume, quit or rate.
    for (UiTexture* promo : pages.back.promos)
        back.buttons.push_back(Entry(promo));
    AddMenuPage(pages.back.page, MenuPageDepth::kBackScreen, std::move(back));
}

}  // namespace tr
