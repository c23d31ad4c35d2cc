/*
 * Shows the local test ads SDK's banners, full-window creatives and test suite as scene widgets,
 * and feeds player input back to it. Awake builds the root, the overlay and the close control
 * once; banner widgets are added on demand and reused. Each Update advances the SDK, hands it
 * clicks and close keys, matches the application pause to whether the screen is covered, and then
 * copies the SDK's view into the widgets. The widgets hold no advert state of their own, so the
 * SDK remains the source of what is shown.
 */
#include "platform/sdk/LocalAdsOverlay.h"

#include <cmath>

#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/sdk/AdsServices.h"
#include "platform/sdk/LocalAdsSdk.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiRoot.h"

namespace tr {
namespace {

// Null when the current ads service is absent or of another type; Update then does nothing. It is
// looked up on every Update instead of being stored.
LocalAdsSdk* Local() { return dynamic_cast<LocalAdsSdk*>(AdsServices::Ads().get()); }

// `bottom` and `top` are fractions of the frame's height: the title's 0.58 and 0.78 give it a band
// a fifth of the frame high, inset by 24 at either side. Text that doesn't fit the band is shrunk.
// Markup is off, so brackets in messages or unit names appear literally.
Label& AddLabel(Scene& scene, const char* name, Transform& parent, Widget& frame, float bottom, float top,
                int fontSize, int depth) {
    SceneObject& object = scene.Create(name, &parent);
    auto& label = object.AddComponent<Label>();
    label.SetFontSize(fontSize);
    label.SetAlignment(TextAlignment::Center);
    label.SetOverflow(LabelOverflow::Shrink);
    label.SetSupportMarkup(false);
    label.SetDepth(depth);
    label.LeftAnchor().Set(&frame, 0.0f, 24.0f);
    label.RightAnchor().Set(&frame, 1.0f, -24.0f);
    label.BottomAnchor().Set(&frame, bottom, 0.0f);
    label.TopAnchor().Set(&frame, top, 0.0f);
    return label;
}

std::string Personalisation(bool personalised) {
    return personalised ? "personalised request (npa=0)" : "non-personalised request (npa=1)";
}

}  // namespace

// Must run before the other methods that use root_, overlay_ or close_, as they don't check these
// for null. Depths fix the stacking: banners at 50 and 51, the overlay at 100, its labels at 101
// and the close control at 102.
void LocalAdsOverlay::Awake() {
    Scene& scene = GetObject().GetScene();
    SceneObject& rootObject = scene.Create("Local Ads Root", &GetTransform());
    root_ = &rootObject.AddComponent<UiRoot>();
    root_->SetRootOrder(kRootOrder);

    SceneObject& overlayObject = scene.Create("Local Ad Overlay", &rootObject.GetTransform());
    overlay_ = &overlayObject.AddComponent<Sprite>();
    overlay_->SetSpriteName("White");
    overlay_->SetColor(Color(0.08f, 0.1f, 0.16f, 0.96f));
    overlay_->SetDepth(100);
    // note: takes the pointer (and counts for IsPointerOverUI): the game's pages under the overlay
    // see no touch while it covers them.
    overlay_->SetTakesEvents(true);
    Transform& frame = overlayObject.GetTransform();
    overlayTitle_ = &AddLabel(scene, "Title", frame, *overlay_, 0.58f, 0.78f, 56, 101);
    overlayDetail_ = &AddLabel(scene, "Detail", frame, *overlay_, 0.40f, 0.58f, 30, 101);
    overlayCountdown_ = &AddLabel(scene, "Countdown", frame, *overlay_, 0.22f, 0.40f, 44, 101);
    closeHint_ = &AddLabel(scene, "Close Hint", frame, *overlay_, 0.04f, 0.14f, 24, 101);

    // note: on the root, not the overlay, so that its place is in screen terms like the overlay's.
    SceneObject& closeObject = scene.Create("Close", &rootObject.GetTransform());
    close_ = &closeObject.AddComponent<Sprite>();
    close_->SetSpriteName("Cross");
    close_->SetDepth(102);
    // Both start hidden; Sync switches them on when the view calls for them.
    overlayObject.SetActive(false);
    closeObject.SetActive(false);
}

// Creates slots until `index` exists. Sync asks for ascending indexes, so a call from there adds
// at most one. Slots are not removed, only hidden, so the pool stays at the largest number of
// banners shown at once.
LocalAdsOverlay::BannerSlot& LocalAdsOverlay::Slot(std::size_t index) {
    while (banners_.size() <= index) {
        Scene& scene = GetObject().GetScene();
        SceneObject& object = scene.Create("Local Banner", &root_->GetTransform());
        BannerSlot slot;
        slot.background = &object.AddComponent<Sprite>();
        slot.background->SetSpriteName("Panel");
        slot.background->SetType(SpriteType::Sliced);
        slot.background->SetColor(Color(0.98f, 0.78f, 0.18f, 1.0f));
        slot.background->SetDepth(50);
        SceneObject& text = scene.Create("Local Banner Text", &object.GetTransform());
        slot.label = &text.AddComponent<Label>();
        slot.label->SetFontSize(22);
        slot.label->SetColor(Color(0.1f, 0.1f, 0.1f, 1.0f));
        slot.label->SetAlignment(TextAlignment::Center);
        slot.label->SetOverflow(LabelOverflow::Shrink);
        slot.label->SetSupportMarkup(false);
        slot.label->SetDepth(51);
        // Anchored to the background, so the text follows whatever size Place gives the banner.
        slot.label->SetAnchor(slot.background, 6.0f, 4.0f, -6.0f, -4.0f);
        banners_.push_back(slot);
    }
    return banners_[index];
}

// Expects a widget directly under the root, because the converted point is set as its local
// position. The size is converted from pixels to UI units by the root's adjustment.
void LocalAdsOverlay::Place(Sprite& widget, const AdPixelRect& rect) const {
    const float screenHeight = static_cast<float>(Screen::Height());
    const float adjustment = root_->PixelSizeAdjustment();
    // The rectangle counts y down from the top while the UI counts up from the bottom, so its
    // lower edge is what gets converted: on a screen 1080 high, a rectangle at y 0 with height 100
    // has its bottom at 980.
    const Vector2 bottomLeft = root_->ScreenToUi(Vector2(rect.x, screenHeight - rect.y - rect.height));
    // Makes the position below mean the bottom-left corner, whatever the widget's pivot was.
    widget.SetPivot(Pivot::BottomLeft);
    widget.GetTransform().SetLocalPosition({bottomLeft.x, bottomLeft.y, 0.0f});
    widget.SetSize(rect.width * adjustment, rect.height * adjustment);
}

void LocalAdsOverlay::HandleInput(LocalAdsSdk& sdk) {
    const float width = static_cast<float>(Screen::Width());
    const float height = static_cast<float>(Screen::Height());
    if (Input::GetMouseButtonDown(0)) {
        const Vector2 mouse = Input::MousePosition();
        // Input counts y from the bottom and the SDK's layout from the top, hence the flip.
        sdk.ClickAt(mouse.x, height - mouse.y, width, height);
    }
    // Touches count as clicks too (the mouse's own touch was handled as the mouse above).
    for (const Touch& touch : Input::Touches()) {
        if (touch.phase == TouchPhase::Began && !touch.fromMouse)
            sdk.ClickAt(touch.position.x, height - touch.position.y, width, height);
    }
    // Asked after the clicks, so if one of them has just uncovered the screen, a key pressed in
    // the same frame doesn't close anything further.
    if (!sdk.CoversScreen()) return;
    bool close = Input::GetKeyDown(KeyCode::Escape) || Input::GetKeyDown(KeyCode::Return) ||
                 Input::GetKeyDown(KeyCode::Backspace);
    for (int slot = 0; slot < 4 && !close; ++slot) {
        close = Input::GetGamepadButtonDown(slot, GamepadButton::East) ||
                Input::GetGamepadButtonDown(slot, GamepadButton::South);
    }
    // Sent without looking at canClose, so the request also reaches the SDK while the cross is
    // still hidden.
    if (close) sdk.Close();
}

// The order matters: input is handled after the tick and before the view is read, so a close or a
// finished countdown shows in the same frame. Unscaled time keeps countdowns running while the
// game's time scale is 0.
void LocalAdsOverlay::Update() {
    LocalAdsSdk* sdk = Local();
    if (!sdk) return;
    sdk->Tick(Time::UnscaledDeltaTime());
    HandleInput(*sdk);
    HoldApplication(sdk->CoversScreen());
    Sync(sdk->View(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())));
}

// A disabled overlay gets no more updates, so a pause still held would otherwise not be released.
void LocalAdsOverlay::OnDisable() { HoldApplication(false); }

void LocalAdsOverlay::HoldApplication(bool covered) {
    // note: only the pause this overlay took is let go; the game's own pause (time scale 0) is
    // another matter and stays as it is.
    if (covered == holdsApplication_) return;
    Engine* engine = Engine::Instance();
    if (!engine) return;
    // Recorded only once an engine is there to receive the call; without one the change is tried
    // again on the next Update.
    holdsApplication_ = covered;
    engine->SetApplicationPaused(covered);
}

// Brings the widgets in line with one view. Banners are handled first and independently of the
// overlay, so they stay active beneath it.
void LocalAdsOverlay::Sync(const LocalAdsView& view) {
    for (std::size_t i = 0; i < view.banners.size(); ++i) {
        const LocalBannerCreative& creative = view.banners[i];
        BannerSlot& slot = Slot(i);
        Place(*slot.background, creative.rect);
        slot.label->SetText("Local test ad · " + creative.sizeName + " · " +
                            Personalisation(creative.personalised));
        slot.background->GetObject().SetActive(true);
    }
    // Hides slots left over from an earlier, longer list: with three slots and one banner, slots 1
    // and 2 go dark.
    for (std::size_t i = view.banners.size(); i < banners_.size(); ++i)
        banners_[i].background->GetObject().SetActive(false);

    const bool covered = view.overlay.has_value() || view.testSuiteOpen;
    overlay_->GetObject().SetActive(covered);
    if (!covered) {
        // The close control is a sibling of the overlay, not its child, so hiding the overlay
        // doesn't hide it.
        close_->GetObject().SetActive(false);
        return;
    }
    const float width = static_cast<float>(Screen::Width());
    const float height = static_cast<float>(Screen::Height());
    Place(*overlay_, AdPixelRect{0.0f, 0.0f, width, height});

    // The test suite takes precedence over a creative. Its early return also guards the
    // dereference of view.overlay below: past this point the screen is covered and the suite is
    // closed, so the overlay must have a value.
    if (view.testSuiteOpen) {
        overlayTitle_->SetText("Mediation test suite");
        std::string lines;
        for (const auto& line : view.adapterLines)
            lines += (lines.empty() ? "" : "\n") + line;
        if (!view.unitLines.empty()) lines += "\n\nAdvert units, last load:";
        for (const auto& line : view.unitLines)
            lines += "\n" + line;
        overlayDetail_->SetText(lines);
        overlayCountdown_->SetText("");
        closeHint_->SetText("Esc / B or the cross: close");
        Place(*close_, view.testSuiteClose);
        close_->GetObject().SetActive(true);
        return;
    }

    const LocalOverlayCreative& creative = *view.overlay;
    const bool rewarded = creative.kind == LocalOverlayCreative::Kind::Rewarded;
    // Rounded up so that 4.2 s left reads as 5 and 0 appears only when no time remains.
    const int seconds = static_cast<int>(std::ceil(creative.secondsLeft));
    overlayTitle_->SetText(rewarded ? "Local test ad: rewarded" : "Local test ad: interstitial");
    overlayDetail_->SetText(Personalisation(creative.personalised));
    if (rewarded) {
        overlayCountdown_->SetText(creative.rewardEarned ? "Reward earned!"
                                                         : "Reward in " + std::to_string(seconds) + " s");
        closeHint_->SetText(creative.rewardEarned ? "Esc / B or the cross: close"
                                                  : "Closing now forfeits the reward");
    } else {
        overlayCountdown_->SetText(creative.canClose ? "" : "Close in " + std::to_string(seconds));
        closeHint_->SetText(creative.canClose ? "Esc / B or the cross: close" : "");
    }
    Place(*close_, creative.closeControl);
    // The cross follows canClose alone, separately from the reward texts above.
    close_->GetObject().SetActive(creative.canClose);
}

// Reads the widgets and not the SDK, so it reports what the last Sync left on screen: banners
// first, then the overlay's texts from title to hint. Hidden widgets and empty overlay labels are
// left out.
std::vector<std::string> LocalAdsOverlay::ShownTexts() const {
    std::vector<std::string> texts;
    for (const auto& slot : banners_) {
        if (slot.background->GetObject().ActiveSelf()) texts.push_back(slot.label->Text());
    }
    if (overlay_->GetObject().ActiveSelf()) {
        for (const Label* label : {overlayTitle_, overlayDetail_, overlayCountdown_, closeHint_}) {
            if (!label->Text().empty()) texts.push_back(label->Text());
        }
    }
    return texts;
}

}  // namespace tr
