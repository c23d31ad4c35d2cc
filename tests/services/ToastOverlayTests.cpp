#include <gtest/gtest.h>

#include <memory>

#include "fixtures/TestWorld.h"
#include "platform/core/Time.h"
#include "platform/sdk/DesktopNativeHelper.h"
#include "platform/sdk/SdkServices.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiRoot.h"
#include "services/ToastOverlay.h"

namespace tr {
namespace {

TEST(ToastOverlay, ShowsDesktopToastsInRealTimeAndHidesThemWhenTheyExpire) {
    test::TestWorld world;
    auto helper = std::make_shared<DesktopNativeHelper>();
    SdkServices::SetNative(helper);
    ToastOverlay& overlay = world.Create("services").AddComponent<ToastOverlay>();
    world.Step();
    EXPECT_EQ(overlay.ShownText(), "");

    Time::SetTimeScale(0.0f);  // toasts show while the game is paused
    helper->ToastsShow("Not enough money", 0);
    world.Step();
    EXPECT_EQ(overlay.ShownText(), "Not enough money");
    // Markup is not read in toast texts, so the drawn glyphs include the brackets.
    helper->ToastsShow("[FF0000]red?[-]", 0);
    world.Step();
    EXPECT_EQ(overlay.ShownText(), "Not enough money\n[FF0000]red?[-]");
    EXPECT_FALSE(UiRoot::FrameDrawList().vertices.empty());

    world.StepSeconds(DesktopNativeHelper::kToastSeconds + 0.5f);
    EXPECT_EQ(overlay.ShownText(), "");
}

}  // namespace
}  // namespace tr
