/*
 * Shapes a placeholder widget to a fixed advert size at the screen's density, then gives the
 * banner back to view. Awake captures the density, screen height and scene offsets, and each
 * OnEnable starts the Place routine, which works from those values. The routine suspends between
 * resizing and measuring, so the measured corner and the call to the manager come after OnEnable
 * has returned.
 */
#include "ads/DisplayGoogleBannerSelfPos.h"

#include <cmath>

#include "ads/AdMob_Manager.h"
#include "platform/core/Screen.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiRoot.h"
#include "services/FirebaseAnalyticsManager.h"
#include "services/JarLoader.h"

namespace tr {

// With adjustment 1, density 240 and orthographic size 1, 250 dp becomes 250 × 1.5 = 375 units.
int DisplayGoogleBannerSelfPos::ScaledSize(float pixelSizeAdjustment, int dp, float dpi,
                                           float orthographicSize) {
    return static_cast<int>(
        std::nearbyint(pixelSizeAdjustment * static_cast<float>(dp) * (dpi / kBaseDpi) * orthographicSize));
}

void DisplayGoogleBannerSelfPos::Awake() {
    if (!SelfWidget) SelfWidget = GetObject().GetComponent<Widget>();
    ScrHeight = static_cast<float>(Screen::Height());
    ScrDPI = static_cast<float>(JarLoader::GetDensity());
    if (Widget* widget = SelfWidget.Get())
        StoredAlignmentAnchors = Vector2(widget->LeftAnchor().absolute, widget->TopAnchor().absolute);
}

void DisplayGoogleBannerSelfPos::OnEnable() { StartRoutine(Place()); }

Routine DisplayGoogleBannerSelfPos::Place() {
    // The fallback is stored, so later enables use it without logging again.
    if (!(ScrDPI > 0.0f)) {
        FirebaseAnalyticsManager::LogError("DPI checks failed! Falling back to default!");
        ScrDPI = kBaseDpi;
    }
    if (Widget* widget = SelfWidget.Get()) {
        widget->UpdateAnchors();
        // Starting from the captured offsets keeps repeated enables from building on an earlier
        // placement.
        widget->LeftAnchor().absolute = std::nearbyint(StoredAlignmentAnchors.x);
        widget->TopAnchor().absolute = std::nearbyint(StoredAlignmentAnchors.y);
        widget->ResetAnchors();
        widget->UpdateAnchors();
        const UiRoot* root = widget->Root();
        const float adjustment = root ? root->PixelSizeAdjustment() : 1.0f;
        widget->SetSize(
            static_cast<float>(ScaledSize(adjustment, kBannerWidthDp, ScrDPI, anchorCameraOrthographicSize)),
            static_cast<float>(
                ScaledSize(adjustment, kBannerHeightDp, ScrDPI, anchorCameraOrthographicSize)));
    }

    co_await WaitFixedStep();
    co_await WaitEndOfFrame();

    // The widget may have gone during the waits, so the handle is resolved again.
    Widget* widget = SelfWidget.Get();
    const UiRoot* root = widget ? widget->Root() : nullptr;
    if (widget && root) {
        // note: measured for whoever needs the place; the banner itself is only given back its
        // overlay level here.
        const UiRect rect = widget->UiRectNow();
        const Vector2 corner = root->UiToScreen(Vector2(rect.left, rect.top));
        // Screen y runs upwards, so it is flipped: height 1920 and corner 1700 give 220.
        measuredTopLeft_ = std::pair{static_cast<int>(std::nearbyint(corner.x)),
                                     static_cast<int>(std::nearbyint(ScrHeight - corner.y))};
    }
    if (AdMob_Manager* manager = AdMob_Manager::instance.Get()) manager->ShowBannerAd(false);
}

}  // namespace tr
