/*
 * Checks two consent screens: how the player's choice reaches the stored preference, the advert
 * requests, the analytics and the screen shown next. The first fixture drives a page that starts
 * on "enabled", changes its look with each toggle and settles the choice when the player
 * continues. The second drives a simpler screen that stores the choice at each toggle and opens at
 * most once per run. Both fixtures wire up the widgets before the world steps, and their tests
 * read the result from preferences, the manager's flags and recorded calls.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ads/consent/GDRP_Screen.h"
#include "ads/consent/PersonalisationManager.h"
#include "core/ShellTest.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/TweenAlpha.h"

namespace tr::test {
namespace {

// The first pair tints the settings panel, the second the slider track. The tests compare them
// with EXPECT_EQ, so they have to follow the page's own colours.
const Color kEnabledBackground(0.1803922f, 0.654902f, 0.2335321f, 1.0f);
const Color kDisabledBackground(0.654902f, 0.2068862f, 0.1803922f, 1.0f);
const Color kEnabledTrack(0.268698f, 0.764151f, 0.1477839f, 1.0f);
const Color kDisabledTrack(0.7647059f, 0.2293955f, 0.1490196f, 1.0f);

/// The game scene's consent page with the advert manager, the screens and the save data; the
/// player has launched the game three times.
class PersonalisationTest : public ShellTest {
protected:
    PersonalisationTest() {
        // This count reappears in the event values, as in "accepted_3_launch".
        AddSave().PlayerAnalytics.TotalLaunches = 3;
        AddReadyAnalytics();
        ads = &AddAds();
        screens = &AddScreens();
        SceneObject& object = world.Create("Personalisation");
        page = &object.AddComponent<PersonalisationManager>();
        auto& panel = world.Create("Panel", &object.GetTransform());
        page->personalisationSettingsTween = &panel.AddComponent<TweenAlpha>();
        page->personalisationSettingsBackground = &panel.AddComponent<Sprite>();
        page->personalisationSettingsLabel =
            &world.Create("Text", &panel.GetTransform()).AddComponent<Label>();
        auto& track = world.Create("Track", &object.GetTransform()).AddComponent<Sprite>();
        // A width of 200 makes the knob's travel easy to check: half the track is 100 units.
        track.SetSize(200.0f, 40.0f);
        auto& knob = world.Create("Knob", &track.GetObject().GetTransform()).AddComponent<Sprite>();
        // Anchored from 0 to 0.5 of the track, the knob covers its left half, which stands for
        // "enabled".
        knob.LeftAnchor().Set(&track, 0.0f, 0.0f);
        knob.RightAnchor().Set(&track, 0.5f, 0.0f);
        page->personalisationSliderBackground = &track;
        page->personalisationSliderForeground = &knob;
        page->continueButtonLabel = &world.Create("Continue").AddComponent<Label>();
        page->managePreferencesButtonLabel = &world.Create("Manage").AddComponent<Label>();
        // Lets the components start, now that the page's references are set.
        world.Step();
    }

    /// The personalisation event's value and the user property sent.
    std::string EventValue() const {
        const auto events = analytics->CallsOf("event", "personalisation");
        // The latest event counts. With none sent the result is empty, so a comparison fails
        // instead of reading from an empty list.
        return events.empty() ? "" : events.back().detail;
    }
    std::string Personalised() const {
        const auto properties = analytics->CallsOf("user_property", "personalised");
        return properties.empty() ? "" : properties.back().detail;
    }
    Widget& Knob() const { return *page->personalisationSliderForeground; }

    AdMob_Manager* ads = nullptr;
    ScreenManager* screens = nullptr;
    PersonalisationManager* page = nullptr;
};

TEST_F(PersonalisationTest, ContinuingWithoutTogglingGrantsConsent) {
    page->ShowAdPersonalisationScreen();
    EXPECT_TRUE(screens->IsScreenActive(ScreenType::AdPersonalisation));
    page->OnContinueClicked();
    // The choice itself is checked after two steps, which gives the analytics calls and the screen
    // change time to go through.
    world.Step(2);
    EXPECT_EQ(Prefs::GetInt(AdMob_Manager::PREF_PERSONALISATION), 1);
    EXPECT_TRUE(ads->isGrantedPersonalisation);
    EXPECT_EQ(Personalised(), "yes");
    EXPECT_EQ(EventValue(), "accepted_3_launch");
    // No game manager exists in this test, so continuing leads to the menu; with one waiting for
    // consent it leads into the level.
    EXPECT_TRUE(screens->IsScreenActive(ScreenType::Menu));
    EXPECT_FALSE(screens->IsScreenActive(ScreenType::AdPersonalisation));
    // The banner is wanted again, and no overlay level is left behind that would keep it hidden.
    EXPECT_TRUE(ads->bannerWantedVisible);
    EXPECT_EQ(ads->bannerOverlayDepth, 0);
    // The next request is personalised.
    ads->LoadRewardAd(false);
    world.Step();
    // The running manager takes the new consent at once, without having to be created again.
    EXPECT_EQ(fake->LastRewarded()->LastRequest()->Extra("npa"), "0");
}

TEST_F(PersonalisationTest, DecliningStoresNothingAndEveryRequestStaysNonPersonalised) {
    page->OnPreferenceToggled();
    page->OnContinueClicked();
    world.Step(2);
    // Declining leaves the key absent instead of writing 0, so a later start cannot tell it from a
    // player who was never asked.
    EXPECT_FALSE(Prefs::HasKey(AdMob_Manager::PREF_PERSONALISATION));
    EXPECT_FALSE(ads->isGrantedPersonalisation);
    EXPECT_EQ(Personalised(), "no");
    EXPECT_EQ(EventValue(), "declined_3_launch");
    EXPECT_TRUE(screens->IsScreenActive(ScreenType::Menu));
    ads->LoadRewardAd(false);
    ads->LoadBannerAd(AdSize::SmartBanner(), AdPosition::Top, true);
    world.Step();
    int requests = 0;
    for (const auto& call : fake->Calls()) {
        // Calls that carry no request, and so no npa value, are skipped.
        if (!call.request) continue;
        ++requests;
        EXPECT_EQ(call.request->Extra("npa"), "1") << call.object << " " << call.name;
    }
    EXPECT_GE(requests, 3);  // the start-up loads and the two above
    // The next start reads no consent, so the page opens again.
    auto& next = world.Create("Next AdMob").AddComponent<AdMob_Manager>();
    EXPECT_FALSE(next.isGrantedPersonalisation);
}

TEST_F(PersonalisationTest, TheSliderAndTextsFollowTheChoice) {
    struct Look {
        Color background;
        const char* text;
        // Fractions of the track's width: 0 to 0.5 is the left half, 0.5 to 1 the right half.
        float knobLeft;
        float knobRight;
        Color track;
        const char* caption;
    };
    const Look enabled{kEnabledBackground,
                       PersonalisationManager::kEnabledText,
                       0.0f,
                       0.5f,
                       kEnabledTrack,
                       "[FFFF00][b]AGREE & CONTINUE[-]\n[sup]PERSONALISED[/B][/sup]"};
    const Look disabled{kDisabledBackground,
                        PersonalisationManager::kDisabledText,
                        0.5f,
                        1.0f,
                        kDisabledTrack,
                        "[FFFF00][b]DECLINE & CONTINUE[-]\n[sup]UNPERSONALISED[/B][/sup]"};
    // One toggle disables, a second enables again.
    for (const Look* look : {&disabled, &enabled}) {
        page->OnPreferenceToggled();
        // Comparing addresses tells which of the two looks is being checked.
        EXPECT_EQ(page->isPersonalisationEnabled, look == &enabled);
        EXPECT_EQ(page->personalisationSettingsBackground->GetColor(), look->background);
        EXPECT_EQ(page->personalisationSettingsLabel->Text(), look->text);
        EXPECT_EQ(Knob().LeftAnchor().relative, look->knobLeft);
        EXPECT_EQ(Knob().RightAnchor().relative, look->knobRight);
        // Moving the knob must change the fractions alone and keep the track as its anchor target.
        EXPECT_EQ(Knob().LeftAnchor().target.Get(), page->personalisationSliderBackground.Get());
        EXPECT_EQ(page->personalisationSliderBackground->GetColor(), look->track);
        EXPECT_EQ(page->continueButtonLabel->Text(), look->caption);
        // The knob moved at once: it covers the chosen half of the track.
        const float trackLeft = page->personalisationSliderBackground->UiRectNow().left;
        // Measured from the track's own left edge: 0 × 200 = 0 when enabled, 0.5 × 200 = 100 when
        // disabled. No step is needed in between.
        EXPECT_NEAR(Knob().UiRectNow().left - trackLeft, look->knobLeft * 200.0f, 0.01f);
    }
}

TEST_F(PersonalisationTest, ManagePreferencesOpensAndClosesThePanel) {
    Tween& tween = *page->personalisationSettingsTween;
    page->OnManagePreferencesClicked();
    EXPECT_TRUE(page->isManagePreferencesOpen);
    // Direction 1 plays the panel in and −1 plays it out.
    EXPECT_EQ(tween.Direction(), 1.0f);
    EXPECT_TRUE(tween.IsPlaying());
    EXPECT_EQ(page->managePreferencesButtonLabel->Text(), "[FFFF00]CLOSE[-]\n[sup]PREFERENCES[/sup]");
    // No frame has passed, so this click arrives while the opening tween still plays and has to
    // reverse it.
    page->OnManagePreferencesClicked();
    EXPECT_FALSE(page->isManagePreferencesOpen);
    EXPECT_EQ(tween.Direction(), -1.0f);
    EXPECT_EQ(page->managePreferencesButtonLabel->Text(), "[FFFF00]MANAGE[-]\n[sup]PREFERENCES[/sup]");
}

TEST_F(PersonalisationTest, ContinuingLetsTheGameSceneGoOn) {
    GameManager& game = AddGame();
    // Gives the game scene time to reach the point where it waits for the player's answer.
    world.Step(30);
    EXPECT_TRUE(game.IsWaitingForConsent());
    page->OnContinueClicked();
    // The wait ends inside the click itself: no step separates it from these checks.
    EXPECT_FALSE(game.IsWaitingForConsent());
    EXPECT_TRUE(game.IsEnteringLevel());
    // With a game waiting, the loading screen follows instead of the menu.
    EXPECT_TRUE(screens->IsScreenActive(ScreenType::Loading));
}

/// The simple consent screen on a fresh run: hidden at first, with its toggle, background,
/// explanation and preferences panel.
class GdprScreenTest : public ShellTest {
protected:
    GdprScreenTest() {
        AddSave();
        ads = &AddAds();
    }

    GDRP_Screen& AddScreen() {
        SceneObject& object = world.Create("GDPR");
        // Kept inactive while its references are assigned, so the component finds them in place
        // when it is activated below.
        object.SetActive(false);
        auto& gdpr = object.AddComponent<GDRP_Screen>();
        auto& screen = world.Create("Screen", &object.GetTransform());
        screen.SetActive(false);
        gdpr.gdprScreen = &screen;
        auto& prefs = world.Create("Prefs", &screen.GetTransform());
        prefs.SetActive(false);
        gdpr.prefsPanel = &prefs;
        auto& background = world.Create("Background", &screen.GetTransform());
        gdpr.background = &background.AddComponent<Sprite>();
        gdpr._toggle = &background.AddComponent<Toggle>();
        gdpr._prefText = &world.Create("Text", &screen.GetTransform()).AddComponent<Label>();
        object.SetActive(true);
        world.Step();
        // The object belongs to `world`, so the reference outlives this call. A test may call
        // AddScreen again to act out another visit.
        return gdpr;
    }

    AdMob_Manager* ads = nullptr;
};

TEST_F(GdprScreenTest, TheFirstRunShowsTheScreenAndStoresNothingUntilThePlayerChooses) {
    GDRP_Screen& gdpr = AddScreen();
    EXPECT_TRUE(gdpr.gdprScreen->ActiveSelf());
    // Showing the screen is not an answer: the key stays absent until the toggle changes.
    EXPECT_FALSE(Prefs::HasKey(AdMob_Manager::PREF_PERSONALISATION));
    EXPECT_FALSE(gdpr._toggle->Value());
    EXPECT_EQ(gdpr.background->GetColor(), Color(1.0f, 0.0f, 0.0f, 1.0f));

    struct Step {
        bool on;
        // The value expected under the preference key: 1 for on, 0 for off.
        int stored;
        Color tint;
        const char* text;
    };
    const Step steps[] = {
        {true, 1, Color(0.0f, 1.0f, 0.0f, 1.0f), "Awesome! Personalisation is currently enabled"},
        {false, 0, Color(1.0f, 0.0f, 0.0f, 1.0f), "Oh no! Personalisation is currently disabled"},
    };
    for (const Step& step : steps) {
        // Changing the toggle is enough to store the choice and update the look; no closing or
        // confirming is needed.
        gdpr._toggle->SetValue(step.on);
        // The default of −1 keeps a missing key apart from a stored 0.
        EXPECT_EQ(Prefs::GetInt(AdMob_Manager::PREF_PERSONALISATION, -1), step.stored);
        EXPECT_EQ(gdpr.background->GetColor(), step.tint);
        // A result of 0 from rfind with position 0 means that the label begins with the text. The
        // rest of the sentence is left open.
        EXPECT_EQ(gdpr._prefText->Text().rfind(step.text, 0), 0u) << gdpr._prefText->Text();
    }
    EXPECT_EQ(gdpr._prefText->Text(), gdpr.declinePref);
    // The advert manager's own answer changes only with the next manager.
    EXPECT_FALSE(ads->isGrantedPersonalisation);
}

TEST_F(GdprScreenTest, TheScreenOpensOncePerRunAndNotOnceConsentIsStored) {
    GDRP_Screen& first = AddScreen();
    EXPECT_TRUE(first.gdprScreen->ActiveSelf());
    EXPECT_FALSE(AddScreen().gdprScreen->ActiveSelf());  // the same run
    // Acts out a new run. With this flag cleared, the stored consent alone has to keep the screen
    // closed.
    SaveDataManager::Instance->SameSession = false;
    Prefs::SetInt(AdMob_Manager::PREF_PERSONALISATION, 1);
    GDRP_Screen& granted = AddScreen();
    EXPECT_FALSE(granted.gdprScreen->ActiveSelf());
    // The toggle takes its starting position from the stored preference.
    EXPECT_TRUE(granted._toggle->Value());
}

TEST_F(GdprScreenTest, PreferencesAndClose) {
    GDRP_Screen& gdpr = AddScreen();
    gdpr.OpenClosePrefs();
    EXPECT_TRUE(gdpr.prefsPanel->ActiveSelf());
    gdpr.OpenClosePrefs();
    EXPECT_FALSE(gdpr.prefsPanel->ActiveSelf());
    // Takes an overlay level by hand, so there is one for CloseGdrp to give back.
    ads->HideBannerAd(true);
    gdpr.CloseGdrp();
    EXPECT_FALSE(gdpr.gdprScreen->ActiveSelf());
    EXPECT_TRUE(ads->bannerWantedVisible);
    EXPECT_EQ(ads->bannerOverlayDepth, 0);
}

}  // namespace
}  // namespace tr::test
