/*
 * Builds small pages with PageKit and compares what SurveyButtons lists with what a tap at a
 * button's centre could reach. One test puts a button in each state that should drop it from the
 * list and checks the rectangles at two window sizes; the other shows a local advert and follows
 * the list from the page's button, through nothing, to the advert's close control. The list is
 * read after a world step, so layout and visibility are up to date.
 */
#include <gtest/gtest.h>

#include <memory>

#include "content/pages/ButtonOperation.h"
#include "content/pages/PageKit.h"
#include "content/report/ButtonSurvey.h"
#include "fixtures/TestWorld.h"
#include "platform/core/Screen.h"
#include "platform/scene/SceneObject.h"
#include "platform/sdk/AdsServices.h"
#include "platform/sdk/LocalAdsOverlay.h"
#include "platform/sdk/LocalAdsSdk.h"
#include "platform/ui/Button.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/UiTexture.h"

namespace tr {
namespace {

using Json = nlohmann::json;

// Holds one page titled "Pause", the name the survey must give as the page of the buttons added
// here.
class ButtonSurveyTest : public ::testing::Test {
protected:
    ButtonSurveyTest() {
        root = &world.Create("UI Root").AddComponent<UiRoot>();
        kit = std::make_unique<PageKit>(world.GetScene(), *root);
        page = &kit->Page("Page", "Pause", 0);
    }

    // Without an operation no ButtonOperation is bound, which makes the survey fall back to
    // "Button(<object name>)". The bound callback is empty because these tests list buttons and do
    // not press them.
    PageButton Add(const char* name, const Place& place, const char* operation = nullptr) {
        PageButton button = kit->Button(*page, name, name, place, Color::White());
        if (operation) ButtonOperation::Bind(button, operation, [] {});
        return button;
    }

    /// The actions listed, in order.
    std::vector<std::string> Actions() {
        std::vector<std::string> actions;
        for (const Json& button : SurveyButtons())
            actions.push_back(button["action"].get<std::string>());
        return actions;
    }

    // Declared first and so destroyed last: the kit and the raw pointers below refer to objects in
    // this world.
    test::TestWorld world;
    UiRoot* root = nullptr;
    std::unique_ptr<PageKit> kit;
    Panel* page = nullptr;
};

// Only what a tap would press is listed: the button must be active, interactable, visible and on
// top at its centre; its rectangle is in window pixels from the bottom-left, as touches are.
TEST_F(ButtonSurveyTest, ListsWhatATapWouldPressWithItsActionPageAndRectangle) {
    Add("Resume", Place::Corner(Pivot::BottomLeft, 200.0f, 80.0f, 40.0f, 20.0f), "GameManager.Resume");
    // The five centred buttons are 100 wide and 150 apart, which leaves gaps of 50, so none covers
    // another and each is listed or dropped for its own state alone.
    Add("Unnamed", Place::Centre(100.0f, 50.0f, -300.0f, 0.0f));
    Add("Disabled", Place::Centre(100.0f, 50.0f, -150.0f, 0.0f), "X").button->SetInteractable(false);
    Add("Faded", Place::Centre(100.0f, 50.0f, 0.0f, 0.0f), "X").sprite->SetAlpha(0.0f);
    Add("Hidden", Place::Centre(100.0f, 50.0f, 150.0f, 0.0f), "X").object->SetActive(false);
    Add("Covered", Place::Centre(100.0f, 50.0f, 300.0f, 0.0f), "X");
    // Only 20 by 20 over the middle of a 100 by 50 button: most of the button stays free, yet it
    // drops out because its centre is what counts. The fill must take events to stop the tap.
    kit->Fill(*page, "Blocker", Color::Black(), Place::Centre(20.0f, 20.0f, 300.0f, 0.0f).WithDepth(9))
        .SetTakesEvents(true);
    const PageButton slot =
        Add("Picture", Place::Centre(100.0f, 100.0f, 0.0f, 200.0f), "IAS_Handler.OnClick");
    // A second button fills the card at a higher depth, so a tap at the card's centre meets the
    // picture first.
    UiTexture& picture = kit->Picture(*slot.sprite, "Slot Picture", Place::Fill().WithDepth(8));
    picture.GetObject().AddComponent<Button>();
    picture.GetObject().AddComponent<ButtonOperation>().name = "Slot";
    world.Step();

    const Json buttons = SurveyButtons();
    // An assertion, since the lines below index both entries.
    ASSERT_EQ(buttons.size(), 2u) << buttons.dump();
    EXPECT_EQ(buttons[0],
              (Json{{"action", "GameManager.Resume"}, {"page", "Pause"}, {"rect", {40, 20, 200, 80}}}));
    EXPECT_EQ(buttons[1]["action"], "Button(Unnamed)") << "a button without an operation is still listed";
    // The empty picture slot takes the tap over its card (and does nothing): neither is listed.

    picture.SetImage(std::make_shared<Image>(8, 8));
    // The card stays unlisted even now: the picture that covers it has only become a listed button
    // itself.
    world.Step();
    EXPECT_EQ(Actions(), (std::vector<std::string>{"GameManager.Resume", "Button(Unnamed)", "Slot"}))
        << "with its picture the slot shows and is on top";

    Screen::SetSize(1024, 768);  // 4:3; one UI unit is 768 / 720 pixels
    world.Step();
    // The scale follows the height: 40 units become 42.67 pixels and 200 become 213.33.
    const Json rect = SurveyButtons()[0]["rect"];
    EXPECT_NEAR(rect[0].get<double>(), 40.0 * 768.0 / 720.0, 0.01);
    EXPECT_NEAR(rect[2].get<double>(), 200.0 * 768.0 / 720.0, 0.01);
}

// An advert covering the screen leaves only its close control, once the control works.
TEST_F(ButtonSurveyTest, AnAdvertOverTheScreenLeavesOnlyItsCloseControl) {
    // A fixed seed, a certain fill and no delays make the advert load the same way in every run.
    LocalAdsOptions options;
    options.seed = 1;
    options.fillRate = 1.0;
    options.minLatency = options.maxLatency = 0.0;
    options.initDelay = 0.0;
    auto sdk = std::make_shared<LocalAdsSdk>(options);
    test::TestWorld::Install(sdk,
                             [](std::shared_ptr<LocalAdsSdk> ads) { AdsServices::SetAds(std::move(ads)); });
    world.Create("Local Ads").AddComponent<LocalAdsOverlay>();
    Add("Resume", Place::Centre(200.0f, 80.0f), "GameManager.Resume");
    world.Step();
    // The baseline: the button is reachable before the advert, so the empty list later is the
    // advert's doing.
    ASSERT_EQ(Actions(), (std::vector<std::string>{"GameManager.Resume"}));

    auto interstitial = sdk->CreateInterstitialAd("unit");
    interstitial->Load(AdRequestBuilder().AddExtra("npa", "1").Build());
    // Loading has to finish before Show, so the test stops here if the SDK is still busy after 10
    // s.
    ASSERT_TRUE(sdk->WaitIdle(10.0));
    interstitial->Show();
    world.Step();
    EXPECT_TRUE(Actions().empty()) << "covered, and the close control waits for the countdown";

    world.StepSeconds(options.interstitialSeconds + 0.1f);
    const Json buttons = SurveyButtons();
    ASSERT_EQ(buttons.size(), 1u) << buttons.dump();
    EXPECT_EQ(buttons[0]["action"], "CloseAdvert");
    EXPECT_EQ(buttons[0]["page"], "Advert");
    // The overlay measures y downwards from the top, so the bottom edge is 720 - y - height: a
    // control at y 20 and 40 tall would start at 660.
    const AdPixelRect close = sdk->View(1280.0f, 720.0f).overlay->closeControl;
    EXPECT_EQ(buttons[0]["rect"], (Json{close.x, 720.0f - close.y - close.height, close.width, close.height}))
        << "turned into bottom-left coordinates";
}

}  // namespace
}  // namespace tr
