#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/GameManager.h"
#include "core/MessagePopupManager.h"
#include "core/ShellTest.h"
#include "input/InputManager.h"
#include "menus/ButtonHandler.h"
#include "menus/ScreenOptionHighlightHandler.h"
#include "platform/core/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/UiTexture.h"

namespace tr::test {
namespace {

constexpr std::int64_t kPad = 3;
const Color kOwn(0.2f, 0.4f, 0.6f, 1.0f);

/// A screen page (Pause) with a row of entries and the popup, driven by a scripted pad.
class HighlightTest : public ShellTest {
protected:
    HighlightTest() {
        AddSave();
        screens = &AddScreens();
        SceneObject& rootObject = world.Create("UI Root");
        rootObject.AddComponent<UiRoot>();
        popup = &MessagePopupManager::CreatePage(rootObject);
        input = &world.Create("InputManager").AddComponent<InputManager>();
        page = screens->ScreenObj[static_cast<std::size_t>(ScreenType::Pause)].Get();
    }

    /// An entry with a sprite whose click counts in `clicks[index]`.
    ScreenButtons SpriteEntry(int index) {
        SceneObject& object = world.Create("Entry", &page->GetTransform());
        Sprite& sprite = object.AddComponent<Sprite>();
        sprite.SetColor(kOwn);
        Button& button = object.AddComponent<Button>();
        button.onClick.Add([this, index] { ++clicks[static_cast<std::size_t>(index)]; });
        ScreenButtons entry;
        entry.ButtonSprite = &sprite;
        entry.ClickButton = &button;
        return entry;
    }

    /// A cross-promotion picture, with or without its picture loaded.
    ScreenButtons SlotEntry(bool loaded) {
        SceneObject& object = world.Create("Slot", &page->GetTransform());
        UiTexture& texture = object.AddComponent<UiTexture>();
        texture.SetColor(kOwn);
        if (loaded) texture.SetImage(std::make_shared<Image>(2, 2));
        ScreenButtons entry;
        entry.IASTexture = &texture;
        return entry;
    }

    /// A registered game manager of the TV build that does not run the session (it would change
    /// screens and warn about the missing controller).
    void AddTvBuild() {
        AddGame([](GameManager& g) { g.IsAndroidTVBuild = true; }).SetEnabled(false);
        input->HasGaveControllerWarning = true;
    }

    ScreenOptionHighlightHandler& AddHandler(std::vector<ScreenButtons> entries, int starting = 0) {
        clicks.assign(entries.size(), 0);
        page->SetActive(false);
        // note: on an object of its own under the page, so a test can replace it.
        handler =
            &world.Create("Handler", &page->GetTransform()).AddComponent<ScreenOptionHighlightHandler>();
        handler->Buttons = std::move(entries);
        handler->StartingSelection = starting;
        handler->ScreenType = ScreenType::Pause;
        return *handler;
    }

    void Show() {
        screens->SetScreen(ScreenType::Pause, true);
        world.Step();
    }
    void Plug() {
        world.Script().PlugController(kPad, "Xbox Wireless Controller");
        world.Step(2);
    }
    void Tap(GamepadButton button) {
        world.Script().SetGamepadButton(kPad, button, true);
        world.Step();
        world.Script().SetGamepadButton(kPad, button, false);
        world.Step();
    }
    Color ColorOf(int index) const {
        const ScreenButtons& entry = handler->Buttons[static_cast<std::size_t>(index)];
        if (const Sprite* sprite = entry.ButtonSprite.Get()) return sprite->GetColor();
        return entry.IASTexture->GetColor();
    }

    ScreenManager* screens = nullptr;
    MessagePopupManager* popup = nullptr;
    InputManager* input = nullptr;
    SceneObject* page = nullptr;
    ScreenOptionHighlightHandler* handler = nullptr;
    std::vector<int> clicks;
};

TEST_F(HighlightTest, NavigationWrapsAtBothEnds) {
    AddHandler({SpriteEntry(0), SpriteEntry(1), SpriteEntry(2)}, 1);
    Plug();
    Show();
    EXPECT_EQ(handler->SelectedID, 1);  // the page's starting selection
    const struct {
        GamepadButton press;
        int selected;
    } steps[] = {
        {GamepadButton::DpadDown, 2}, {GamepadButton::DpadDown, 0},  // down on the last: the first
        {GamepadButton::DpadUp, 2},                                  // up on the first: the last
        {GamepadButton::DpadLeft, 1}, {GamepadButton::DpadRight, 2},
    };
    for (const auto& step : steps) {
        Tap(step.press);
        EXPECT_EQ(handler->SelectedID, step.selected);
    }
    EXPECT_EQ(ColorOf(2), ScreenOptionHighlightHandler::kSpriteHighlight);
    EXPECT_EQ(ColorOf(0), kOwn);
}

TEST_F(HighlightTest, ConfirmFiresTheHighlightedEntryAsATap) {
    AddHandler({SpriteEntry(0), SpriteEntry(1)});
    Plug();
    Show();
    Tap(GamepadButton::DpadDown);
    Tap(GamepadButton::South);
    EXPECT_EQ(clicks, (std::vector<int>{0, 1}));
    // Holding confirm fires once.
    world.Script().SetGamepadButton(kPad, GamepadButton::Start, true);
    world.Step(5);
    EXPECT_EQ(clicks, (std::vector<int>{0, 2}));
}

TEST_F(HighlightTest, AButtonActionFiresWhateverItsEventType) {
    std::vector<ScreenButtons> entries = {SpriteEntry(0)};
    auto& action = entries[0].ButtonSprite->GetObject().AddComponent<ButtonHandler>();
    action.ButtonActionType = ButtonType::ShowAboutDialog;
    action.ButtonEventType = EventType::OnPress;
    entries[0].ButtonEvent = &action;
    AddHandler(std::move(entries));
    Plug();
    Show();
    Tap(GamepadButton::South);
    EXPECT_TRUE(popup->IsShown());
    EXPECT_EQ(clicks[0], 0);  // the action, not also the click
}

TEST_F(HighlightTest, UnplugRemovesTheHighlightAndPlugBringsItBack) {
    AddHandler({SpriteEntry(0), SpriteEntry(1)});
    Show();
    EXPECT_EQ(handler->SelectedID, -1);  // touch: no highlight
    EXPECT_EQ(ColorOf(0), kOwn);
    Plug();
    EXPECT_EQ(handler->SelectedID, 0);
    EXPECT_EQ(ColorOf(0), ScreenOptionHighlightHandler::kSpriteHighlight);
    Tap(GamepadButton::DpadDown);
    world.Script().UnplugController(kPad);
    world.Step();
    EXPECT_EQ(handler->SelectedID, -1);
    EXPECT_EQ(ColorOf(0), kOwn);
    EXPECT_EQ(ColorOf(1), kOwn);
    Plug();
    EXPECT_EQ(handler->SelectedID, 0);  // the starting selection again
}

// What the rider still holds when a page takes the navigation (the throttle on the Up arrow as
// Escape opens the pause page, the handbrake on Space) was pressed for the ride: it neither moves
// the highlight nor confirms; the next press does.
TEST_F(HighlightTest, InputHeldFromTheRideDoesNothingOnThePageThatOpens) {
    struct Row {
        const char* what;
        KeyCode held;
        int selected;  // after the page opened with the key held
        int clicks;
    };
    const Row rows[] = {
        {"Up, the throttle", KeyCode::UpArrow, 1, 0},
        {"Space, the handbrake", KeyCode::Space, 1, 0},
    };
    for (const Row& row : rows) {
        AddHandler({SpriteEntry(0), SpriteEntry(1), SpriteEntry(2)}, 1);
        screens->SetScreen(ScreenType::Ingame, true);
        world.Script().TapKey(KeyCode::W);  // the keyboard drives
        world.Step(2);
        world.Script().PressKey(row.held);
        world.Step(5);
        Show();
        world.Step(5);
        EXPECT_EQ(handler->SelectedID, row.selected) << row.what;
        EXPECT_EQ(clicks[1], row.clicks) << row.what;
        world.Script().ReleaseKey(row.held);
        world.Step(2);
        world.Script().TapKey(row.held);
        world.Step(2);
        EXPECT_TRUE(handler->SelectedID != row.selected || clicks[1] == 1)
            << row.what << ": a fresh press counts";
        Destroy(&handler->GetObject());
        world.Step();
    }
}

TEST_F(HighlightTest, ThePopupTakesTheNavigationFromThePageBehind) {
    AddHandler({SpriteEntry(0), SpriteEntry(1)});
    Plug();
    Show();
    popup->ShowMessage("Title", "Body");
    world.Step();
    Tap(GamepadButton::DpadDown);
    Tap(GamepadButton::South);
    EXPECT_EQ(handler->SelectedID, 0);
    EXPECT_EQ(clicks, (std::vector<int>{0, 0}));
}

TEST_F(HighlightTest, TvBuildsPassOverSlotsWithoutAPicture) {
    AddTvBuild();
    struct Case {
        std::vector<int> layout;  // 0 sprite, 1 loaded slot, 2 empty slot
        int from;
        GamepadButton press;
        int expected;
    };
    const Case cases[] = {
        {{0, 2, 0}, 0, GamepadButton::DpadDown, 2},     // an empty slot is passed over
        {{0, 2, 2, 0}, 0, GamepadButton::DpadDown, 3},  // consecutive empty slots too
        {{0, 1, 0}, 0, GamepadButton::DpadDown, 1},     // a slot with its picture is kept
        {{0, 0, 2}, 1, GamepadButton::DpadDown, 0},     // the last: on to the first
    };
    for (const Case& c : cases) {
        std::vector<ScreenButtons> entries;
        for (int kind : c.layout)
            entries.push_back(kind == 0 ? SpriteEntry(0) : SlotEntry(kind == 1));
        AddHandler(std::move(entries), c.from);
        Plug();
        Show();
        Tap(c.press);
        EXPECT_EQ(handler->SelectedID, c.expected) << c.layout.size() << " from " << c.from;
        screens->HideScreen(ScreenType::Pause);
        Destroy(&handler->GetObject());
        world.Script().UnplugController(kPad);
        world.Step();
    }
}

TEST_F(HighlightTest, ATvPageWhoseOnlyEntryIsAnEmptySlotShowsNoHighlight) {
    AddTvBuild();
    AddHandler({SlotEntry(false)});
    Plug();
    Show();
    EXPECT_EQ(handler->SelectedID, -1);
    EXPECT_EQ(ColorOf(0), kOwn);
}

}  // namespace
}  // namespace tr::test
