#include "ads/DisplayGoogleBannerSelfPos.h"

#include <cmath>

#include "ads/AdMob_Manager.h"
#include "platform/core/Screen.h"
#include "services/FirebaseAnalyticsManager.h"
#include "services/JarLoader.h"

namespace tr {

int DisplayGoogleBannerSelfPos::ScaledSize(float pixelSizeAdjustment, int dp, float dpi, float orthographicSize) {
    return static_cast<int>(
        std::nearbyint(pixelSizeAdjustment * static_cast<float>(dp) * (dpi / kBaseDpi) * orthographicSize));
}

void DisplayGoogleBannerSelfPos::Awake() {
    ScrHeight = static_cast<float>(Screen::Height());
    ScrDPI = static_cast<float>(JarLoader::GetDensity());
    if (SelfWidget) StoredAlignmentAnchors = Vector2(SelfWidget->LeftAnchor().absolute, SelfWidget->TopAnchor().absolute);
}

void DisplayGoogleBannerSelfPos::OnEnable() { StartRoutine(Place()); }

Routine DisplayGoogleBannerSelfPos::Place() {
    if (!(ScrDPI > 0.0f)) {
        FirebaseAnalyticsManager::LogError("DPI checks failed! Falling back to default!");
        ScrDPI = kBaseDpi;
    }
    if (SelfWidget) {
        SelfWidget->UpdateAnchors();
        SelfWidget->SetLeftTopOffsets(std::nearbyint(StoredAlignmentAnchors.x), std::nearbyint(StoredAlignmentAnchors.y));
        SelfWidget->UpdateAnchors();
        const float adjustment = SelfWidget->RootPixelSizeAdjustment();
        const float orthographic = SelfWidget->AnchorCameraOrthographicSize();
        SelfWidget->SetSize(static_cast<float>(ScaledSize(adjustment, kBannerWidthDp, ScrDPI, orthographic)),
                            static_cast<float>(ScaledSize(adjustment, kBannerHeightDp, ScrDPI, orthographic)));
    }

    co_await WaitFixedStep();
    co_await WaitEndOfFrame();

    if (SelfWidget) {
        // note: measured for whoever needs the place; the banner itself is only given back its
        // overlay level here.
        measuredTopLeft_ = std::pair{static_cast<int>(std::nearbyint(SelfWidget->ScreenLeft())),
                                     static_cast<int>(std::nearbyint(ScrHeight - SelfWidget->ScreenTop()))};
    }
    if (AdMob_Manager* manager = AdMob_Manager::instance.Get()) manager->ShowBannerAd(false);
}

}  // namespace tr
