// Every page of both scenes, laid out at 16:9 and 4:3: nothing leaves the screen, no two buttons
// overlap, and no text has to shrink far to fit its widget.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/RewardAdMessage.h"
#include "ads/consent/PersonalisationManager.h"
#include "content/pages/GamePages.h"
#include "content/pages/MenuPages.h"
#include "content/pages/PageKit.h"
#include "content/pages/PageName.h"
#include "core/ScreenManager.h"
#include "fixtures/TestWorld.h"
#include "menus/BikeSelectUpdater.h"
#include "menus/ButtonHandler.h"
#include "menus/CarSelector.h"
#include "menus/DisplayMilesDriven.h"
#include "platform/core/Screen.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiRoot.h"

namespace tr {
namespace {

/// Smallest scale a label may be drawn at to fit: below it the text is too small to read, and
/// the widget too small for its text.
constexpr float kMinimumTextScale = 0.8f;

struct Size {
    int width, height;
};
constexpr Size kSizes[] = {{1280, 720}, {1024, 768}};

bool IsAncestor(const Transform& maybeAncestor, const Transform& of) {
    for (const Transform* at = of.Parent(); at; at = at->Parent())
        if (at == &maybeAncestor) return true;
    return false;
}

bool Overlap(const UiRect& a, const UiRect& b) {
    constexpr float kTolerance = 1.0f;
    return a.left < b.right - kTolerance && b.left < a.right - kTolerance && a.bottom < b.top - kTolerance &&
           b.bottom < a.top - kTolerance;
}

class PageLayoutTest : public ::testing::Test {
protected:
    PageLayoutTest() {
        SceneObject& rootObject = world.Create("UI Root");
        root = &rootObject.AddComponent<UiRoot>();
    }

    /// Shows each page on its own at each size and checks it.
    void CheckEveryPage() {
        std::vector<SceneObject*> pages;
        for (Transform* child : root->GetTransform().Children())
            if (child->GetObject().GetComponent<PageName>()) pages.push_back(&child->GetObject());
        ASSERT_FALSE(pages.empty());
        for (const Size size : kSizes) {
            Screen::SetSize(size.width, size.height);
            for (SceneObject* page : pages) {
                for (SceneObject* other : pages)
                    other->SetActive(other == page);
                world.Step();
                SCOPED_TRACE(PageName::Of(*page) + " at " + std::to_string(size.width) + "x" +
                             std::to_string(size.height));
                CheckPage(*page);
            }
        }
    }

    void CheckPage(const SceneObject& page) {
        const UiRect screen = root->AnchorRect();
        for (Widget* widget : page.GetComponentsInChildren<Widget>()) {
            const UiRect rect = widget->UiRectNow();
            const std::string name = widget->GetObject().Name();
            EXPECT_GE(rect.left, screen.left - 0.5f) << name;
            EXPECT_LE(rect.right, screen.right + 0.5f) << name;
            EXPECT_GE(rect.bottom, screen.bottom - 0.5f) << name;
            EXPECT_LE(rect.top, screen.top + 0.5f) << name;
            if (auto* label = dynamic_cast<Label*>(widget); label && !label->Text().empty()) {
                EXPECT_GE(label->PrintedScale(), kMinimumTextScale) << name << ": " << label->Text();
            }
        }
        const std::vector<Button*> buttons = page.GetComponentsInChildren<Button>();
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            for (std::size_t j = i + 1; j < buttons.size(); ++j) {
                const Transform& a = buttons[i]->GetTransform();
                const Transform& b = buttons[j]->GetTransform();
                if (IsAncestor(a, b) || IsAncestor(b, a)) continue;  // a lock over its card
                const UiRect ra = a.GetObject().GetComponent<Widget>()->UiRectNow();
                const UiRect rb = b.GetObject().GetComponent<Widget>()->UiRectNow();
                // note: the popup's confirm button shares the place of its yes/no pair; only one
                // of them shows at a time.
                if (a.GetObject().Name() == "Ok Button" || b.GetObject().Name() == "Ok Button") continue;
                // note: the HUD's control layouts (joystick or tilt, right- or left-handed) share
                // their places; one of them shows at a time, so a pedal meets its twin.
                if (a.GetObject().Name() == b.GetObject().Name()) continue;
                EXPECT_FALSE(Overlap(ra, rb)) << a.GetObject().Name() << " and " << b.GetObject().Name();
            }
        }
    }

    test::TestWorld world;
    UiRoot* root = nullptr;
};

TEST_F(PageLayoutTest, EveryGamePageFitsBothScreenShapes) {
    PageKit kit(world.GetScene(), *root);
    BuildGamePages(kit);
    CheckEveryPage();
}

// The texts the game writes into the pages later (the other state of the consent page, the
// messages, the largest amounts) fit their widgets as well as the first ones.
TEST_F(PageLayoutTest, TheTextsTheGameWritesLaterFitToo) {
    PageKit kit(world.GetScene(), *root);
    const GamePageSet game = BuildGamePages(kit);
    const MenuPageSet menu = BuildMenuPages(kit);
    struct Row {
        Label* label;
        std::string text;
    };
    const Row rows[] = {
        // The consent page with personalisation switched off and the preferences open.
        {game.adPersonalisation.continueLabel, PersonalisationManager::kDeclineCaption},
        {game.adPersonalisation.managePreferencesLabel, PersonalisationManager::kCloseCaption},
        {game.adPersonalisation.settingsLabel, PersonalisationManager::kDisabledText},
        // The pause page during a mission, the other handed mode.
        {game.pause.menuButtonLabel, ScreenManager::kLeaveMissionCaption},
        {game.ingame.handedMode.caption, "Switch to right handed mode"},
        // The reward messages, the longest first.
        {game.rewardMessage.header, RewardAdMessage::kClosedHeader},
        {game.rewardMessage.body, RewardAdMessage::kClosedBody},
        {menu.rewardMessage.body, RewardAdMessage::MoneyBody(1000)},
        // The popups the buttons open.
        {game.popup.title, ButtonHandler::kSirenPopupTitle},
        {game.popup.body, ButtonHandler::kAboutBody},
        // The most money there can be.
        {game.ingame.moneyLabel, "[b]2,147,483,647[/b]"},
        {menu.background.moneyLabel, "2,147,483,647"},
        {menu.shop.rewardLabelValue, "+1000"},
        // The garage on its dearest vehicle, with the most adverts, miles and money.
        {menu.garage.nameLabel, "Vortex Hyper"},
        {menu.garage.priceLabel, "150,000"},
        {menu.garage.milesLabel, "or drive 250.00 more miles"},
        {menu.garage.rewardLabel, CarSelector::RewardText(5)},
        {menu.garage.buyPolice.caption, CarSelector::UpgradeText(50000)},
        {menu.garage.moneyLabel, "2,147,483,647"},
        {menu.garage.milesDrivenLabel, DisplayMilesDriven::MilesText(12345.67f, 123.456f)},
        // The in-game vehicle list, a locked card and an open one.
        {game.bikeSelect.vehicleNotes[1], BikeSelectUpdater::MilesLeftText(249.99f)},
        {game.bikeSelect.vehicleNotes[2], BikeSelectUpdater::kUnlockedText},
        {game.bikeSelect.vehicleUnlockMethods[1], BikeSelectUpdater::UnlockMethodText(249.99f)},
        {game.bikeSelect.milesDriven, BikeSelectUpdater::MilesText(12345.67f, 123.45f)},
    };
    for (const Size size : kSizes) {
        Screen::SetSize(size.width, size.height);
        world.Step();
        for (const Row& row : rows) {
            row.label->SetText(row.text);
            EXPECT_GE(row.label->PrintedScale(), kMinimumTextScale) << row.text;
        }
    }
}

// The live drift score, at its largest (a bonus grows it 1.5 times, with its third line), lies
// clear of every other part of the HUD: the money and fuel gauge, the buttons and both handed
// layouts of the controls, and on the wide shapes the mission boxes in the middle too.
TEST_F(PageLayoutTest, TheDriftScoreClearsTheRestOfTheHud) {
    PageKit kit(world.GetScene(), *root);
    const GamePageSet game = BuildGamePages(kit);
    const MissionHud& mission = game.ingame.mission;
    Label& drift = *mission.driftScoreLabel;
    drift.SetText("Drift: \n1234.5\n [00FF0E]Bonus: 1234.5[-]");
    drift.GetTransform().SetLocalScale({1.5f, 1.5f, 1.0f});
    drift.GetObject().SetActive(true);
    const struct {
        Size size;
        bool missionBoxes;
    } rows[] = {
        {{1280, 720}, true},   // 16:9
        {{800, 600}, true},    // 4:3
        {{1024, 768}, true},   // 4:3, larger
        {{720, 1280}, false},  // a tall window: the mission bar spans its whole width
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.size.width) + "x" + std::to_string(row.size.height));
        for (SceneObject* box : {mission.timeTrailBox, mission.checkpointUI, &mission.driftUI->GetObject()})
            box->SetActive(row.missionBoxes);
        Screen::SetSize(row.size.width, row.size.height);
        world.Step();
        const UiRect rect = drift.UiRectNow();
        const UiRect screen = root->AnchorRect();
        EXPECT_GE(rect.left, screen.left);
        EXPECT_LE(rect.right, screen.right);
        for (Widget* widget : game.ingame.page->GetObject().GetComponentsInChildren<Widget>()) {
            // Only what is drawn: pictures and texts (groups are places), not the score's own.
            const auto* label = dynamic_cast<Label*>(widget);
            if (!dynamic_cast<Sprite*>(widget) && !(label && !label->Text().empty())) continue;
            if (widget == &drift) continue;
            // note: the speed-check panel shows only while a speed check is measured.
            if (IsAncestor(mission.speedCheckScreen->GetTransform(), widget->GetTransform())) continue;
            EXPECT_FALSE(Overlap(rect, widget->UiRectNow())) << widget->GetObject().Name();
        }
    }
}

TEST_F(PageLayoutTest, EveryMenuPageFitsBothScreenShapes) {
    PageKit kit(world.GetScene(), *root);
    BuildMenuPages(kit);
    CheckEveryPage();
}

// A place keeps its size and its distance from the target's point when the screen changes
// shape: a top-right corner stays in the corner, a centred box in the centre, a fill stretches.
TEST_F(PageLayoutTest, PlacesFollowTheScreenThroughTheirAnchors) {
    PageKit kit(world.GetScene(), *root);
    Panel& page = kit.Page("Page", "Test", 0);
    Widget& corner = kit.Group(page, "Corner", Place::Corner(Pivot::TopRight, 100.0f, 40.0f, -20.0f, -10.0f));
    Widget& centre = kit.Group(page, "Centre", Place::Centre(300.0f, 200.0f, 50.0f, -30.0f));
    Widget& fill = kit.Group(page, "Fill", Place::Fill(10.0f, 20.0f, 30.0f, 40.0f));
    struct Row {
        Size size;
        float halfWidth;  // UI units: 720 tall, as wide as the shape gives
    };
    for (const Row row : {Row{{1280, 720}, 640.0f}, Row{{1024, 768}, 480.0f}, Row{{2560, 1080}, 853.333f}}) {
        Screen::SetSize(row.size.width, row.size.height);
        world.Step();
        SCOPED_TRACE(std::to_string(row.size.width) + "x" + std::to_string(row.size.height));
        const UiRect c = corner.UiRectNow();
        EXPECT_NEAR(c.right, row.halfWidth - 20.0f, 0.01f);
        EXPECT_NEAR(c.top, 360.0f - 10.0f, 0.01f);
        EXPECT_NEAR(c.Width(), 100.0f, 0.01f);
        EXPECT_NEAR(c.Height(), 40.0f, 0.01f);
        const UiRect m = centre.UiRectNow();
        EXPECT_NEAR(m.left, 50.0f - 150.0f, 0.01f);
        EXPECT_NEAR(m.bottom, -30.0f - 100.0f, 0.01f);
        const UiRect f = fill.UiRectNow();
        EXPECT_NEAR(f.left, -row.halfWidth + 10.0f, 0.01f);
        EXPECT_NEAR(f.right, row.halfWidth - 30.0f, 0.01f);
        EXPECT_NEAR(f.bottom, -360.0f + 20.0f, 0.01f);
        EXPECT_NEAR(f.top, 360.0f - 40.0f, 0.01f);
    }
}

}  // namespace
}  // namespace tr
