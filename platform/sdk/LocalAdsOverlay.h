#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/sdk/LocalAdsView.h"

namespace tr {

class Label;
class LocalAdsSdk;
class Sprite;
class UiRoot;

/// Draws the desktop "local test ads" creatives with the UI toolkit, on a UI root of its own above
/// the game's pages: each shown banner at its place and size, an interstitial or rewarded advert
/// as a full-window overlay with its countdown and close control, and the mediation test suite
/// page. Every creative says whether its request was personalised ("npa" 0) or not.
///
/// It also drives the SDK: the countdown runs in real time (so it runs while the game is paused),
/// and the close control answers a mouse click or a touch on it, Escape, Return or Backspace, and
/// the pad's B or A button. A click on a banner is the banner's "leaving the application" event.
/// While a full-screen advert (or the test suite) covers the window it holds the application
/// paused (Engine::SetApplicationPaused), as the advert's own activity does on a phone, so the ride
/// does not go on beneath it; closing the advert lets it go.
/// Does nothing when the installed ads SDK is not the desktop one.
class LocalAdsOverlay : public Component {
public:
    /// Draw order of the overlay's UI root (pages are lower, toasts higher).
    static constexpr int kRootOrder = 900;

    void Awake() override;
    void Update() override;
    void OnDisable() override;

    /// The texts on screen now, for tests and tools: one line per banner, then the overlay's
    /// title, detail and countdown lines, then the test suite lines.
    std::vector<std::string> ShownTexts() const;

private:
    struct BannerSlot {
        Sprite* background = nullptr;
        Label* label = nullptr;
    };
    void Sync(const LocalAdsView& view);
    /// Holds or lets go of the application pause.
    void HoldApplication(bool covered);
    void HandleInput(LocalAdsSdk& sdk);
    BannerSlot& Slot(std::size_t index);
    /// Places a widget over a pixel rectangle (top-left origin).
    void Place(Sprite& widget, const AdPixelRect& rect) const;

    UiRoot* root_ = nullptr;
    std::vector<BannerSlot> banners_;
    Sprite* overlay_ = nullptr;
    Label* overlayTitle_ = nullptr;
    Label* overlayDetail_ = nullptr;
    Label* overlayCountdown_ = nullptr;
    Sprite* close_ = nullptr;
    Label* closeHint_ = nullptr;
    bool holdsApplication_ = false;
};

}  // namespace tr
