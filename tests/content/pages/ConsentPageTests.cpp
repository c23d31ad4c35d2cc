/*
 * Runs the consent logic over the widgets PageKit builds and reads back alpha, knob position and
 * caption. The test does the wiring itself: it copies the built page's widgets into the manager's
 * fields, steps the world, then calls the click handlers directly. The choice is toggled once with
 * the panel closed and once with it open, so both orders are covered.
 */
#include <gtest/gtest.h>

#include "ads/consent/PersonalisationManager.h"
#include "content/pages/GamePages.h"
#include "content/pages/PageKit.h"
#include "fixtures/TestWorld.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TweenAlpha.h"
#include "platform/ui/UiRoot.h"

namespace tr {
namespace {

// The consent page as the consent logic drives it: the preferences panel fades in and out as a
// whole, and tinting it for the player's choice never shows a closed panel; the knob moves to the
// other half of its track.
TEST(ConsentPageTest, ThePreferencesPanelShowsOnlyWhileOpenWhateverTheChoice) {
    test::TestWorld world;
    UiRoot& root = world.Create("UI Root").AddComponent<UiRoot>();
    PageKit kit(world.GetScene(), root);
    const AdPersonalisationPage page = BuildAdPersonalisationPage(kit);
    SceneObject& object = world.Create("PersonalisationManager");
    PersonalisationManager& consent = object.AddComponent<PersonalisationManager>();
    // The widgets are assigned before the first step, so the manager's first frame already finds
    // them.
    consent.personalisationSettingsTween = page.settingsTween;
    consent.personalisationSettingsBackground = page.settingsBackground;
    consent.personalisationSettingsLabel = page.settingsLabel;
    consent.personalisationSliderForeground = page.sliderForeground;
    consent.personalisationSliderBackground = page.sliderBackground;
    consent.continueButtonLabel = page.continueLabel;
    consent.managePreferencesButtonLabel = page.managePreferencesLabel;
    world.Step();
    // Measured from the page itself, so the knob checks hold wherever the track is placed.
    const float trackCentre = page.sliderBackground->UiRectNow().Center().x;
    EXPECT_LT(page.sliderForeground->UiRectNow().Center().x, trackCentre) << "enabled: the left half";
    EXPECT_EQ(page.settingsBackground->FinalAlpha(), 0.0f) << "the panel starts closed";

    // Toggled before the panel was ever opened: the recolouring must not carry an opaque alpha
    // into the background.
    consent.OnPreferenceToggled();
    world.Step();
    EXPECT_EQ(page.settingsBackground->FinalAlpha(), 0.0f) << "the new tint leaves a closed panel closed";
    EXPECT_GT(page.sliderForeground->UiRectNow().Center().x, trackCentre) << "disabled: the right half";
    EXPECT_EQ(page.continueLabel->Text(), PersonalisationManager::kDeclineCaption);

    consent.OnManagePreferencesClicked();
    // The tween's own length plus 0.1 s, so the fade has ended and an exact comparison with 1.0
    // holds.
    world.StepSeconds(page.settingsTween->duration + 0.1f);
    EXPECT_EQ(page.settingsBackground->FinalAlpha(), 1.0f);
    consent.OnPreferenceToggled();
    EXPECT_EQ(page.settingsBackground->FinalAlpha(), 1.0f) << "an open panel stays open";
    consent.OnManagePreferencesClicked();
    world.StepSeconds(page.settingsTween->duration + 0.1f);
    EXPECT_EQ(page.settingsBackground->FinalAlpha(), 0.0f);
}

}  // namespace
}  // namespace tr
