/*
 * Plays scripted touches and keys against buttons, toggles, sliders and text fields, and checks
 * which events come out. A touch is queued first and takes effect in the next world step, so each
 * check follows a step. Hits are decided by the widget under the pixel, taking root order, depth,
 * clipping and whether the widget takes events into account. The window is 1280 by 720 pixels with
 * y pointing up, so layout position (0, 0) is pixel (640, 360).
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/input/Input.h"
#include "platform/input/InputFeed.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Toggle.h"

namespace tr {
namespace {

// Gives each test one 200 by 100 button in the middle of the screen, covering pixels 540 to 740
// across and 310 to 410 upwards. Its events only raise counters, so a test can tell both that an
// event came and how often.
class ButtonTest : public test::UiFixture {
protected:
    ButtonTest() {
        sprite = &Add<Sprite>("button", nullptr, {0, 0, 0});
        sprite->SetSize(200, 100);
        button = &sprite->GetObject().AddComponent<Button>();
        button->onPress.Add([this] { ++presses; });
        button->onRelease.Add([this] { ++releases; });
        button->onClick.Add([this] { ++clicks; });
        button->onDoubleClick.Add([this] { ++doubleClicks; });
        button->onHeld.Add([this](float seconds) {
            ++heldFrames;
            lastHeld = seconds;
        });
        world.Step();  // the first build gives the button its place on screen
    }

    // Presses and lifts finger 0 at the same pixel. The press is held for holdFrames steps and the
    // lift takes one more, so a default tap lasts two frames.
    void Tap(Vector2 pixel, int holdFrames = 1) {
        Script().TouchDown(0, pixel);
        world.Step(holdFrames);
        Script().TouchUp(0, pixel);
        world.Step();
    }
    ScriptedInput& Script() { return world.Backend().Script(); }

    Sprite* sprite = nullptr;
    Button* button = nullptr;
    // The pixel under layout position (0, 0), where the button is centred.
    const Vector2 centre{640, 360};
    int presses = 0, releases = 0, clicks = 0, doubleClicks = 0, heldFrames = 0;
    float lastHeld = 0.0f;
};

TEST_F(ButtonTest, PressHeldReleaseAndClick) {
    Script().TouchDown(0, centre);
    world.Step();
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(button->IsPressed());
    world.Step(3);
    EXPECT_EQ(heldFrames, 4) << "held every frame while down, the press frame included";
    // The held time starts at zero in the press frame, so after three more frames at 60 per second
    // it is 3 / 60 = 0.05 s, although four held events have come.
    EXPECT_NEAR(lastHeld, 3.0f / 60.0f, 1e-3f);
    EXPECT_EQ(clicks, 0);
    Script().TouchUp(0, centre);
    world.Step();
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(doubleClicks, 0);
    EXPECT_FALSE(button->IsPressed());
}

TEST_F(ButtonTest, ReleasingOffTheButtonIsNoClick) {
    Script().TouchDown(0, centre);
    world.Step();
    // Pixel (100, 100) lies outside the button. The button pressed first still gets the release,
    // so presses and releases stay paired, but the click is dropped.
    Script().TouchMove(0, {100, 100});
    world.Step();
    Script().TouchUp(0, {100, 100});
    world.Step();
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, DoubleClickWithinAQuarterSecond) {
    Tap(centre);
    Tap(centre);  // second click 2 frames (0.033 s) after the first
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(doubleClicks, 1);
    Tap(centre);
    EXPECT_EQ(doubleClicks, 1) << "a third quick click starts a new pair";
    // Thirty frames are half a second, so the next tap cannot pair with the third one.
    world.Step(30);
    Tap(centre);
    world.Step(20);  // 0.35 s later
    Tap(centre);
    EXPECT_EQ(clicks, 5);
    EXPECT_EQ(doubleClicks, 1);
}

TEST_F(ButtonTest, TapBetweenTwoFramesStillClicks) {
    // Both events are fed before a single step, so at no frame is the finger seen resting. The
    // press and the click must still both come out of that one step.
    InputFeed::TouchBegan(77, centre);
    InputFeed::TouchEnded(77, centre);
    world.Step();
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, DisabledButtonReceivesNothingAndForgetsItsPress) {
    button->SetInteractable(false);
    Tap(centre, 3);
    EXPECT_EQ(presses + releases + clicks + heldFrames, 0);
    Script().TouchDown(0, centre);
    world.Step();
    EXPECT_FALSE(UiRoot::IsPointerOverUI()) << "a disabled button lets pointers through";

    // The finger is lifted while the button is still disabled, so that the next touch is a fresh
    // press and not the rest of this one.
    Script().TouchUp(0, centre);
    world.Step();
    button->SetInteractable(true);
    world.Step();
    Script().TouchDown(0, centre);
    world.Step();
    ASSERT_EQ(presses, 1);
    // Disabling in the middle of a press drops it without a sound: no more held frames, and
    // neither a release nor a click when the finger lifts. Code that waits for onRelease to end an
    // action therefore gets none in this case.
    button->SetInteractable(false);
    const int heldBefore = heldFrames;
    world.Step(2);
    Script().TouchUp(0, centre);
    world.Step();
    EXPECT_EQ(heldFrames, heldBefore);
    EXPECT_EQ(releases, 0);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->IsPressed());
}

// Switching off the whole object and switching off just the Button component must both silence it.
// The object is made active again before the second half, so that only the component can be the
// cause there.
TEST_F(ButtonTest, InactiveObjectsAndComponentsGetNoEvents) {
    sprite->GetObject().SetActive(false);
    world.Step();
    Tap(centre);
    EXPECT_EQ(presses, 0);
    sprite->GetObject().SetActive(true);
    button->SetEnabled(false);
    world.Step();
    Tap(centre);
    EXPECT_EQ(presses, 0);
}

TEST_F(ButtonTest, TopmostWidgetTakesTheEvent) {
    auto& cover = Add<Sprite>("cover", nullptr, {50, 0, 0});
    cover.SetSize(100, 100);
    cover.SetDepth(5);
    auto& coverButton = cover.GetObject().AddComponent<Button>();
    int coverClicks = 0;
    coverButton.onClick.Add([&] { ++coverClicks; });
    world.Step();
    // The cover spans 0 to 100 in layout units, which is pixels 640 to 740, so 690 hits both
    // widgets and 560 only the button.
    Tap({690, 360});  // where both overlap
    EXPECT_EQ(coverClicks, 1);
    EXPECT_EQ(clicks, 0);
    Tap({560, 360});  // only the button
    EXPECT_EQ(clicks, 1);
    // With its depth below the button's, the cover loses the same pixel that it won before.
    cover.SetDepth(-5);
    world.Step();
    Tap({690, 360});
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, PointerOverUiFollowsWidgetsThatTakeEvents) {
    EXPECT_TRUE(UiRoot::IsPointerOverUI(centre));
    EXPECT_FALSE(UiRoot::IsPointerOverUI({10, 10}));
    auto& picture = Add<Sprite>("decoration", nullptr, {-500, -300, 0});
    picture.SetSize(100, 100);
    world.Step();
    // Pixel (140, 60) is the centre of the decoration, from 640 - 500 and 360 - 300.
    EXPECT_FALSE(UiRoot::IsPointerOverUI({140, 60})) << "a plain sprite takes no events";
    Script().TouchDown(3, {10, 10});
    Script().TouchDown(4, centre);
    world.Step();
    EXPECT_TRUE(UiRoot::IsPointerOverUI());
    // The argument is the touch's place in the list and not its finger id: finger 3 in the empty
    // corner is touch 0, and finger 4 on the button is touch 1.
    EXPECT_FALSE(Input::IsTouchOverUi(0));
    EXPECT_TRUE(Input::IsTouchOverUi(1));
}

TEST_F(ButtonTest, ClippedPartsOfAPanelCannotBeHit) {
    auto& panel = Add<Panel>("scroll", nullptr, {-400, 0, 0});
    panel.SetClipping(true);
    panel.SetSize(100, 100);
    auto& inside = Add<Sprite>("item", &panel.GetObject(), {40, 0, 0});
    inside.SetSize(100, 40);
    inside.SetTakesEvents(true);
    world.Step();
    // The item spans −410…−310, the panel clips to −450…−350.
    EXPECT_TRUE(UiRoot::IsPointerOverUI(Pixel({-360, 0})));
    EXPECT_FALSE(UiRoot::IsPointerOverUI(Pixel({-330, 0}))) << "outside the clip region";
}

TEST_F(ButtonTest, ToggleSliderAndTextField) {
    auto& box = Add<Sprite>("toggle", nullptr, {-400, 200, 0});
    box.SetSize(40, 40);
    auto& check = Add<Sprite>("check", &box.GetObject());
    auto& toggle = box.GetObject().AddComponent<Toggle>();
    toggle.SetCheckmark(&check);
    std::vector<bool> changes;
    toggle.onChange.Add([&](bool v) { changes.push_back(v); });

    auto& track = Add<Sprite>("slider", nullptr, {0, -200, 0});
    track.SetSize(400, 20);
    auto& slider = track.GetObject().AddComponent<Slider>();

    auto& fieldBack = Add<Sprite>("field", nullptr, {400, 200, 0});
    fieldBack.SetSize(200, 40);
    auto& fieldLabel = Add<Label>("text", &fieldBack.GetObject());
    auto& field = fieldBack.GetObject().AddComponent<TextField>();
    field.SetLabel(&fieldLabel);
    field.SetMaxLength(5);
    std::string submitted;
    field.onSubmit.Add([&](const std::string& text) { submitted = text; });
    world.Step();

    // The toggle starts switched on, so the first tap turns it off and hides the checkmark, and
    // the second turns it on again.
    Tap(Pixel({-400, 200}));
    EXPECT_FALSE(toggle.Value());
    EXPECT_FALSE(check.GetObject().ActiveSelf());
    Tap(Pixel({-400, 200}));
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));

    Script().TouchDown(0, Pixel({-100, -200}));
    world.Step();
    // The track runs from -200 to 200, so a touch at -100 is 100 / 400 = 0.25 of the way along.
    EXPECT_NEAR(slider.Value(), 0.25f, 1e-3f);
    // The finger leaves the track here, yet the slider that was pressed keeps following it.
    Script().TouchMove(0, Pixel({500, -200}));
    world.Step();
    EXPECT_EQ(slider.Value(), 1.0f) << "dragging past the end stops at 1";
    Script().TouchUp(0, Pixel({500, -200}));
    world.Step();

    Tap(Pixel({400, 200}));
    EXPECT_TRUE(field.Focused());
    // The brackets count towards the maximum of five, so "[b]" leaves room for only two more
    // letters.
    Script().TypeText("[b]hello");
    world.Step();
    EXPECT_EQ(field.Text(), "[b]he") << "cut to five characters";
    // While the field has focus its label shows a bar after the text. The bar belongs to the label
    // alone and never to Text().
    EXPECT_EQ(fieldLabel.Text(), "[b]he|");
    EXPECT_FALSE(fieldLabel.SupportMarkup()) << "typed brackets are text";
    Script().TapKey(KeyCode::Backspace);
    world.Step();
    EXPECT_EQ(field.Text(), "[b]h");
    // These two bytes are one character in UTF-8. Removing a single byte would leave half a
    // character behind.
    Script().TypeText("\xC3\xA9");
    world.Step();
    Script().TapKey(KeyCode::Backspace);
    world.Step();
    EXPECT_EQ(field.Text(), "[b]h") << "a two-byte character goes in one step";
    Script().TapKey(KeyCode::Return);
    world.Step();
    EXPECT_EQ(submitted, "[b]h");
    EXPECT_FALSE(field.Focused());
    Tap(Pixel({400, 200}));
    ASSERT_TRUE(field.Focused());
    Tap(Pixel({0, 300}));
    EXPECT_FALSE(field.Focused()) << "a touch elsewhere leaves the field";
    EXPECT_EQ(fieldLabel.Text(), "[b]h");
}

// A second root drawn above the page (an advert overlay, say) takes the touches where it has a
// widget that takes events; elsewhere, and once it is gone, the page's button works again.
TEST_F(ButtonTest, ARootDrawnAboveTakesTheTouchesItCovers) {
    SceneObject& overlayObject = world.Create("Overlay Root");
    UiRoot& overlayRoot = overlayObject.AddComponent<UiRoot>();
    // One above the page's order puts this root in front, whatever order that page happens to
    // have.
    overlayRoot.SetRootOrder(root->RootOrder() + 1);
    SceneObject& coverObject = world.Create("Cover", &overlayObject.GetTransform());
    Sprite& cover = coverObject.AddComponent<Sprite>();
    cover.SetSize(100, 100);  // over the button's left half only
    coverObject.GetTransform().SetLocalPosition({-50, 0, 0});
    cover.SetTakesEvents(true);
    world.Step();

    EXPECT_EQ(UiRoot::TopmostWidgetAt(centre + Vector2(-50, 0)), &cover);
    EXPECT_EQ(UiRoot::TopmostWidgetAt(centre + Vector2(50, 0)), sprite);
    Tap(centre + Vector2(-50, 0));
    // The cover has no button of its own. Taking events is enough to keep the touch from the page.
    EXPECT_EQ(presses, 0) << "the covered half belongs to the overlay";
    EXPECT_EQ(clicks, 0);
    Tap(centre + Vector2(50, 0));
    EXPECT_EQ(clicks, 1) << "the uncovered half still works";

    cover.SetTakesEvents(false);
    world.Step();
    Tap(centre + Vector2(-50, 0));
    EXPECT_EQ(clicks, 2) << "a widget that takes no events covers nothing";
    // The cover takes events again here, so only the lower root order can let the tap through to
    // the button.
    overlayRoot.SetRootOrder(root->RootOrder() - 1);
    cover.SetTakesEvents(true);
    world.Step();
    Tap(centre + Vector2(-50, 0));
    EXPECT_EQ(clicks, 3) << "a root drawn below does not cover";
}

}  // namespace
}  // namespace tr
