/*
 * Builds a page of buttons that drive the advert manager and a label that reports its flags. Awake
 * creates the widgets and wires the clicks; a click posts its action to the main thread queue, and
 * Update rewrites the label from the manager's flags each frame. Start runs a routine that waits
 * for the SDK and then shows adverts unprompted. The manager is looked up through its static
 * instance at each use, so the page copes with having none.
 */
#include "content/demo/AdsDemoPanel.h"

#include <fmt/format.h>

#include <functional>

#include "ads/AdMob_Manager.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Settings.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/sdk/LocalAdsOverlay.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiRoot.h"

namespace tr {
namespace {

/// Runs `action` on the manager at the next frame, if there is one by then.
void Queue(std::function<void(AdMob_Manager&)> action) {
    // The manager is looked up when the posted call runs, not at the click, so if it went away in
    // between the action is simply dropped.
    MainThreadQueue::Post([action = std::move(action)] {
        if (AdMob_Manager* manager = AdMob_Manager::instance.Get()) action(*manager);
    });
}

const char* YesNo(bool value) { return value ? "yes" : "no"; }

}  // namespace

void AdsDemoPanel::Awake() {
    Scene& scene = GetObject().GetScene();
    SceneObject& rootObject = scene.Create("Ads Demo Root", &GetTransform());
    // root_ has to be set before the first AddButton call, which parents and anchors each button
    // to it.
    root_ = &rootObject.AddComponent<UiRoot>();

    AddButton(kShowSmartBanner, "Smart banner (top)", 0);
    AddButton(kHideBanner, "Hide banner", 1);
    AddButton(kDestroyBanner, "Destroy banner", 2);
    AddButton(kShowInterstitial, "Interstitial", 3);
    AddButton(kShowReward, "Rewarded advert", 4);
    AddButton(kShowMediationTestSuite, "Mediation test suite", 5);
    AddButton(kTogglePersonalisation, "Personalisation on/off", 6);

    SceneObject& statusObject = scene.Create("Ads Demo Status", &rootObject.GetTransform());
    status_ = &statusObject.AddComponent<Label>();
    status_->SetFontSize(22);
    status_->SetSupportMarkup(false);
    status_->SetAlignment(TextAlignment::Left);
    status_->SetOverflow(LabelOverflow::Shrink);
    status_->SetPivot(Pivot::Left);
    // The status text starts 420 from the left edge because the buttons end at 40 + 340 = 380,
    // which leaves a gap of 40 between the two columns.
    status_->LeftAnchor().Set(root_, 0.0f, 420.0f);
    status_->RightAnchor().Set(root_, 1.0f, -40.0f);
    status_->BottomAnchor().Set(root_, 0.5f, -160.0f);
    status_->TopAnchor().Set(root_, 0.5f, 160.0f);

    for (auto& [action, button] : buttons_) {
        // The click handler outlives this loop, so it captures its own copy of the name. Comparing
        // that std::string with the constants compares characters, not pointers.
        const std::string name = action;
        button->onClick.Add([name] {
            if (name == kShowSmartBanner) {
                Queue([](AdMob_Manager& m) { m.LoadBannerAd(AdSize::SmartBanner(), AdPosition::Top, true); });
            } else if (name == kHideBanner) {
                Queue([](AdMob_Manager& m) { m.HideBannerAd(false); });
            } else if (name == kDestroyBanner) {
                Queue([](AdMob_Manager& m) { m.DestroyBannerAd(false); });
            } else if (name == kShowInterstitial) {
                Queue([](AdMob_Manager& m) { m.LoadInterstitialAd(true, true); });
            } else if (name == kShowReward) {
                Queue([](AdMob_Manager& m) { m.LoadRewardAd(true); });
            } else if (name == kShowMediationTestSuite) {
                Queue([](AdMob_Manager& m) { m.ShowMediationTestSuite(); });
            } else if (name == kTogglePersonalisation) {
                Queue([](AdMob_Manager& m) { m.SetPersonalisationGranted(!m.IsPersonalisationGranted()); });
            }
        });
    }
}

void AdsDemoPanel::Start() { StartRoutine(StartAdverts()); }

// Each wait can span many frames, in which the manager may be destroyed or replaced, so its
// pointer is fetched again after every co_await instead of being kept.
Routine AdsDemoPanel::StartAdverts() {
    // A missing manager counts as not initialised, so in a scene without one the routine stays at
    // this wait and requests nothing.
    const auto initialised = [] {
        const AdMob_Manager* m = AdMob_Manager::instance.Get();
        return m && m->isAdMobInitialized;
    };
    co_await WaitUntil(initialised);
    if (AdMob_Manager* m = AdMob_Manager::instance.Get())
        m->LoadBannerAd(AdSize::SmartBanner(), AdPosition::Top, true);
    // The setting defaults to false, which ends the routine after the banner request. Otherwise it
    // waits until the manager reports a rewarded advert ready and shows it.
    if (!Settings::GetBool(kStartRewardedSetting, false)) co_return;
    const auto rewardReady = [] {
        const AdMob_Manager* m = AdMob_Manager::instance.Get();
        return m && m->rewardIsReady;
    };
    co_await WaitUntil(rewardReady);
    if (AdMob_Manager* m = AdMob_Manager::instance.Get()) m->ShowRewardAd();
}

void AdsDemoPanel::AddButton(const char* action, const char* caption, int row) {
    Scene& scene = GetObject().GetScene();
    SceneObject& object = scene.Create(action, &root_->GetTransform());
    auto& sprite = object.AddComponent<Sprite>();
    sprite.SetSpriteName("Button");
    sprite.SetType(SpriteType::Sliced);
    sprite.SetColor(Color(0.2f, 0.45f, 0.85f, 1.0f));
    sprite.SetPivot(Pivot::TopLeft);
    sprite.SetSize(340.0f, 56.0f);
    sprite.LeftAnchor().Set(root_, 0.0f, 40.0f);
    // Rows are 66 apart, leaving 10 between buttons 56 high. Row 0 has its top edge 230 above the
    // root's middle; row 6 has it at 230 - 396 = -166, below the middle.
    sprite.TopAnchor().Set(root_, 0.5f, 230.0f - 66.0f * static_cast<float>(row));
    auto& button = object.AddComponent<Button>();
    button.normalColor = Color(0.2f, 0.45f, 0.85f, 1.0f);
    button.pressedColor = Color(0.12f, 0.3f, 0.6f, 1.0f);
    button.SetTintTarget(&sprite);

    SceneObject& text = scene.Create("Caption", &object.GetTransform());
    auto& label = text.AddComponent<Label>();
    label.SetText(caption);
    label.SetFontSize(24);
    label.SetSupportMarkup(false);
    label.SetAlignment(TextAlignment::Center);
    label.SetDepth(1);
    label.SetAnchor(&sprite, 8.0f, 4.0f, -8.0f, -4.0f);
    buttons_.emplace_back(action, &button);
}

void AdsDemoPanel::Update() {
    const AdMob_Manager* m = AdMob_Manager::instance.Get();
    if (!m) {
        status_->SetText("No advert manager in this scene");
        return;
    }
    status_->SetText(fmt::format(
        "SDK initialised: {}\nPersonalised adverts: {}\n\nBanner: ready {}, loading {}, visible {}, wanted "
        "{}, "
        "overlay depth {}\nInterstitial: ready {}, loading {}, visible {}\nRewarded: ready {}, loading {}, "
        "visible {}\nRetries: banner {}, interstitial {}, rewarded {}",
        YesNo(m->isAdMobInitialized), YesNo(m->isGrantedPersonalisation), YesNo(m->bannerIsReady),
        YesNo(m->bannerIsLoading), YesNo(m->bannerIsVisible), YesNo(m->bannerWantedVisible),
        m->bannerOverlayDepth, YesNo(m->intIsReady), YesNo(m->intIsLoading), YesNo(m->intIsVisible),
        YesNo(m->rewardIsReady), YesNo(m->rewardIsLoading), YesNo(m->rewardIsVisible),
        m->bannerAttemptedRetries, m->intAttemptedRetries, m->rewardAttemptedRetries));
}

Button* AdsDemoPanel::ButtonFor(std::string_view action) const {
    for (const auto& [name, button] : buttons_) {
        if (name == action) return button;
    }
    return nullptr;
}

// Uses status_ without a null check, so it may be called only after Awake has created the label.
const std::string& AdsDemoPanel::StatusText() const { return status_->Text(); }

void BuildAdsDemoScene(Scene& scene) {
    SceneObject& cameraObject = scene.Create("Main Camera");
    cameraObject.SetTag("MainCamera");
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.clear = CameraClear::SolidColor;
    camera.backgroundColor = Color(0.32f, 0.36f, 0.42f, 1.0f);
    SceneObject& managerObject = scene.Create("AdMob");
    // The object stays inactive while the manager is added and configured, so debugLogging is
    // already true by the time the object is activated.
    managerObject.SetActive(false);
    auto& manager = managerObject.AddComponent<AdMob_Manager>();
    manager.debugLogging = true;
    managerObject.SetActive(true);
    scene.Create("Local Ads").AddComponent<LocalAdsOverlay>();
    scene.Create("Ads Demo").AddComponent<AdsDemoPanel>();
}

}  // namespace tr
