/*
 * Builds the hidden developer tools of the main menu and the log console, and wires them together.
 * Each tool gets a page from a page builder, a component that runs it, and buttons bound to that
 * component. Objects are switched off while their components are being filled in where a component
 * needs its fields set before it wakes. Button callbacks hold handles and test them on each press,
 * so a press after the target has gone does nothing.
 */
#include "content/scenes/DeveloperObjects.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ads/AdButtons.h"
#include "content/pages/ButtonOperation.h"
#include "content/pages/DeveloperPages.h"
#include "content/pages/GamePages.h"
#include "devtools/DebugActivator.h"
#include "devtools/DebugLogger.h"
#include "devtools/DebugMenu.h"
#include "devtools/ForceException.h"
#include "devtools/PasswordPrompt.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextField.h"
#include "platform/ui/UiRoot.h"

namespace tr {
namespace {

/// A test action of the developer panel: its caption and what it calls.
struct TestAction {
    const char* caption;
    const char* operation;
    std::function<void()> run;
};

// AddDeleteData matches these entries to the panel's buttons by position, so the order here is
// also the order of the buttons. The handle is copied into the two lambdas that need it, which
// lets them outlive this call.
std::vector<TestAction> TestActions(const Handle<ForceException>& force) {
    return {
        {"Show Smart Banner", "AdButtons.DoShowSmartBanner", [] { AdButtons::DoShowSmartBanner(); }},
        {"Hide Banner", "AdButtons.DoHideBanner", [] { AdButtons::DoHideBanner(); }},
        {"Destroy Banner", "AdButtons.DoDestroyBanner", [] { AdButtons::DoDestroyBanner(); }},
        {"Show Interstitial", "AdButtons.DoShowInterstitial", [] { AdButtons::DoShowInterstitial(); }},
        {"Show Reward", "AdButtons.DoShowReward", [] { AdButtons::DoShowReward(); }},
        {"Mediation Test Suite", "AdButtons.DoShowMediationTestSuite",
         [] { AdButtons::DoShowMediationTestSuite(); }},
        {"Refresh Square Promo", "AdButtons.DoRefreshSquareIAS", [] { AdButtons::DoRefreshSquareIAS(); }},
        {"Refresh Tall Promo", "AdButtons.DoRefreshTallIAS", [] { AdButtons::DoRefreshTallIAS(); }},
        {"Share Test", "AdButtons.DoShareTest", [] { AdButtons::DoShareTest(); }},
        {"Force Exception", "ForceException.ForceNonFatalException",
         [force] {
             if (force) force->ForceNonFatalException();
         }},
        {"Clear Data And Quit", "ForceException.ClearDataAndQuit",
         [force] {
             if (force) force->ClearDataAndQuit();
         }},
        {"Open Log Console", "DebugLogger.forceOpen",
         [] {
             // Looks the console up at the time of the press, so it need not exist when the panel
             // is built.
             if (DebugLogger* console = DebugLogger::Instance.Get()) console->forceOpen();
         }},
    };
}

/// The developer-mode switch on the title and the keyboard it opens.
void AddActivator(PageKit& kit, Label& titleLabel) {
    const PasswordPage keyboardPage =
        BuildPasswordPage(kit, "Developer Password", "DeveloperPassword", "DEVELOPER MODE");
    SceneObject& pageObject = keyboardPage.page->GetObject();
    // note: the page stays hidden until the keyboard opens; the prompt wakes with it.
    pageObject.SetActive(false);
    // The page and field are set while the object is still off, so they are in place when the
    // prompt first wakes.
    PasswordPrompt& prompt = pageObject.AddComponent<PasswordPrompt>();
    prompt.page = &pageObject;
    prompt.field = keyboardPage.field;
    const Handle<PasswordPrompt> self(&prompt);
    ButtonOperation::Bind(keyboardPage.cancel, "PasswordPrompt.Cancel", [self] {
        if (self) self->Cancel();
    });

    SceneObject& title = titleLabel.GetObject();
    // A label has to take events before the Button added below can be clicked.
    titleLabel.SetTakesEvents(true);
    // The title is switched off while its components are added and on again at the end.
    // DebugActivator therefore has its KeyboardPrompt before it wakes.
    title.SetActive(false);
    title.AddComponent<Button>();
    // note: the switch counts the title's clicks itself; the name is for the report's list.
    title.AddComponent<ButtonOperation>().name = "DebugActivator.OnClick";
    DebugActivator& activator = title.AddComponent<DebugActivator>();
    activator.KeyboardPrompt = &prompt;
    title.SetActive(true);
}

// Sets up a chain of steps: a press on the hidden square calls PressDeleteData, and text submitted
// on the password page goes to EnterPassword. DebugMenu is given the password page, the developer
// panel and the "All Ok" text, all three of them hidden at the start, so it has everything it may
// need to show.
void AddDeleteData(PageKit& kit, Panel& menuPage) {
    const PasswordPage passwordPage =
        BuildPasswordPage(kit, "Delete Data Password", "DeleteDataPassword", "DELETE ALL DATA");
    SceneObject& passwordObject = passwordPage.page->GetObject();
    passwordObject.SetActive(false);

    SceneObject& forceObject = kit.GetScene().Create("ForceException");
    ForceException& force = forceObject.AddComponent<ForceException>();
    // The actions must be listed before the panel is built, because their captions decide which
    // buttons it gets.
    const std::vector<TestAction> actions = TestActions(Handle<ForceException>(&force));
    std::vector<std::string> captions;
    captions.reserve(actions.size());
    for (const TestAction& action : actions)
        captions.emplace_back(action.caption);
    const DeveloperPanel panel = BuildDeveloperPanel(kit, captions);
    // Relies on BuildDeveloperPanel returning one button for each caption in the same order.
    // Button 0 then runs actions[0], "Show Smart Banner". The run function is copied into the
    // binding, so the local list may go at the end of this function.
    for (std::size_t i = 0; i < actions.size(); ++i)
        ButtonOperation::Bind(panel.actions[i], actions[i].operation, actions[i].run);
    SceneObject& panelObject = panel.page->GetObject();
    // The panel and the password page have no component of their own to close them, so their
    // buttons just switch the page object off.
    ButtonOperation::Bind(panel.close, "Page.Hide(DeveloperPanel)",
                          [page = Handle<SceneObject>(&panelObject)] {
                              if (page) page->SetActive(false);
                          });
    panelObject.SetActive(false);
    const PageStyle& style = kit.Style();
    Label& allOk =
        kit.Text(menuPage, "All Ok", "[b]All data deleted![/b]", style.headingSize,
                 Place::Corner(Pivot::Bottom, 700.0f, 60.0f, 0.0f, 110.0f).WithDepth(30), style.confirm);
    allOk.GetObject().SetActive(false);

    // The hidden button: an invisible square in the menu's bottom-right corner.
    Sprite& hidden = kit.Fill(menuPage, "Delete Data", Color(0.0f, 0.0f, 0.0f, 0.0f),
                              Place::Corner(Pivot::BottomRight, 90.0f, 90.0f, 0.0f, 0.0f).WithDepth(30));
    // Full transparency hides the square but does not stop it from taking clicks once events are
    // on.
    hidden.SetTakesEvents(true);
    SceneObject& hiddenObject = hidden.GetObject();
    hiddenObject.AddComponent<Button>();
    DebugMenu& debugMenu = hiddenObject.AddComponent<DebugMenu>();
    debugMenu.passwordScreen = &passwordObject;
    debugMenu.debugConsole = &panelObject;
    debugMenu.textAllOk = &allOk.GetObject();
    const Handle<DebugMenu> menuHandle(&debugMenu);
    // This square comes from Fill and not from a builder that returns a PageButton, so one is put
    // together here for Bind. The Button must already have been added above, or GetComponent would
    // find none.
    ButtonOperation::Bind(PageButton{&hiddenObject, &hidden, nullptr, hiddenObject.GetComponent<Button>()},
                          "DebugMenu.PressDeleteData", [menuHandle] {
                              if (menuHandle) menuHandle->PressDeleteData();
                          });
    const Handle<TextField> field(passwordPage.field);
    // The submitted string is ignored, because EnterPassword takes the field itself. Both handles
    // are tested, since the callback needs the menu as well as the field.
    passwordPage.field->onSubmit.Add([menuHandle, field](const std::string&) {
        if (menuHandle && field) menuHandle->EnterPassword(*field);
    });
    ButtonOperation::Bind(passwordPage.cancel, "Page.Hide(DeleteDataPassword)",
                          [page = Handle<SceneObject>(&passwordObject)] {
                              if (page) page->SetActive(false);
                          });
}

}  // namespace

void DeclareDeveloperSettings() {
    DebugActivator::DeclareSettings();
    DebugMenu::DeclareSettings();
    DebugLogger::DeclareSettings();
}

void AddDeveloperTools(PageKit& kit, Panel& menuPage, Label& title) {
    AddActivator(kit, title);
    AddDeleteData(kit, menuPage);
}

void AddLogConsole(Scene& scene) {
    // A console that already exists is kept, so calling this again for a later scene adds no
    // second one.
    if (DebugLogger::Instance) return;
    SceneObject& object = scene.Create("DebugLogger");
    object.SetPersistent(true);
    // Kept off until the last line, so the console's page, title and line labels are all set
    // before it runs.
    object.SetActive(false);
    UiRoot& root = object.AddComponent<UiRoot>();
    root.SetRootOrder(DeveloperPageDepth::kConsoleRootOrder);
    PageKit kit(scene, root);
    DebugLogger& console = object.AddComponent<DebugLogger>();
    // The page is sized from the component's own Settings, so the console has to be added before
    // its page is built.
    const LogConsolePage page = BuildLogConsolePage(kit, console.Settings.MaxLinesVisible,
                                                    console.Settings.FontSize, console.Settings.LabelSpacing);
    console.consolePage = &page.page->GetObject();
    console.titleLabel = page.title.caption;
    // Keeps the order of the page's lines, so lineLabels[i] is the i-th line on the page.
    for (Label* line : page.lines)
        console.lineLabels.emplace_back(line);
    const Handle<DebugLogger> self(&console);
    ButtonOperation::Bind(page.title, "DebugLogger.ToggleDetails", [self] {
        if (self) self->ToggleDetails();
    });
    ButtonOperation::Bind(page.screenshot, "DebugLogger.doScreenie", [self] {
        if (self) self->doScreenie();
    });
    ButtonOperation::Bind(page.close, "DebugLogger.Close", [self] {
        if (self) self->Close();
    });
    // Only the page is hidden. The object that carries the console is switched on next, so the
    // console is active while nothing shows.
    page.page->GetObject().SetActive(false);
    object.SetActive(true);
}

}  // namespace tr
