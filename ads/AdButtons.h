#pragma once

#include "platform/scene/Component.h"

namespace tr {

/// Developer test actions for checking the advert integration on a device, each bound to a test
/// button: they drive the advert manager (queued to the main thread, so they run at the next
/// frame), the cross-promotion slots and the share sheet (at once). No state.
class AdButtons : public Component {
public:
    static constexpr const char* kShareMessage = "Title of the share message!";
    static constexpr const char* kShareSubject = "This is the subject of the share message!";

    /// A smart banner at the top, shown at once.
    static void DoShowSmartBanner();
    static void DoHideBanner();
    /// Hides the banner without releasing it.
    static void DoDestroyBanner();
    /// An interstitial, shown at once behind its wait screen.
    static void DoShowInterstitial();
    static void DoShowReward();
    static void DoShowMediationTestSuite();
    /// Rotates the square (1) or tall (2) cross-promotion slot and changes every picture of it.
    static void DoRefreshSquareIAS();
    static void DoRefreshTallIAS();
    /// The share sheet with the test texts, the app chooser and the icon.
    static void DoShareTest();
};

}  // namespace tr
