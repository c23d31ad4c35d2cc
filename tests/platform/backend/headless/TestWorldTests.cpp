// The test world's promise that every suite relies on: whatever a test leaves in the process-wide
// state is gone for the next one. ctest runs each test in a process of its own, so without these
// checks a reset that stopped working would only show when a whole test program runs at once.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "fixtures/TempFolder.h"
#include "fixtures/TestWorld.h"
#include "platform/core/Prefs.h"
#include "platform/core/Screen.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/net/UrlOpener.h"
#include "platform/render/DebugLines.h"
#include "platform/render/RenderSettings.h"
#include "platform/sdk/AdsServices.h"
#include "platform/sdk/DesktopNativeHelper.h"
#include "platform/sdk/NetworkReachability.h"
#include "platform/sdk/SdkServices.h"

namespace tr::test {
namespace {

// Takes the place of a service holder: TestWorld::Install gets SetStandIn as the setter, and a
// reset must bring this back to null.
std::shared_ptr<int> gStandIn;
void SetStandIn(std::shared_ptr<int> standIn) { gStandIn = std::move(standIn); }

// One piece of shared state: how a test changes it, and whether it is as at program start. The
// installed services are watched through weak pointers, so that checking them never makes the
// desktop SDKs (which would write into the user's data folder).
struct SharedPiece {
    const char* what;
    std::function<void()> change;
    // A check may ask for more than the test's own change to be gone. The one for input axes also
    // wants Vertical_Extra present, so a reset that merely emptied the table would fail.
    std::function<bool()> atProgramStart;
};

// Each weak pointer sits in a shared_ptr because the change and the check are separate lambdas
// that must see the same one. A second change points it at the newer object, so a later check
// watches that one.
std::vector<SharedPiece> SharedPieces() {
    auto ads = std::make_shared<std::weak_ptr<AdsSdk>>();
    auto analytics = std::make_shared<std::weak_ptr<AnalyticsSdk>>();
    auto native = std::make_shared<std::weak_ptr<NativeHelper>>();
    auto opener = std::make_shared<std::weak_ptr<UrlOpener>>();
    return {
        {"settings", [] { Settings::SetString("test.key", "on"); },
         [] { return !Settings::HasValue("test.key"); }},
        {"preferences", [] { Prefs::SetInt("test_key", 3); }, [] { return !Prefs::HasKey("test_key"); }},
        {"network", [] { NetworkReachability::Set(Reachability::NotReachable); },
         [] { return NetworkReachability::Current() == Reachability::ReachableViaLocalAreaNetwork; }},
        {"ads SDK",
         [ads] {
             auto sdk = std::make_shared<FakeAdsSdk>();
             *ads = sdk;
             // Once this lambda returns, its own reference is gone and only the installed service
             // can keep the object alive. Expired therefore means that the service was let go.
             AdsServices::SetAds(sdk);
         },
         [ads] { return ads->expired(); }},
        {"analytics SDK",
         [analytics] {
             auto sdk = std::make_shared<FakeAnalyticsSdk>();
             *analytics = sdk;
             SdkServices::SetAnalytics(sdk);
         },
         [analytics] { return analytics->expired(); }},
        {"native helper",
         [native] {
             auto helper = std::make_shared<DesktopNativeHelper>();
             *native = helper;
             SdkServices::SetNative(helper);
         },
         [native] { return native->expired(); }},
        {"URL opener",
         [opener] {
             auto logging = std::make_shared<LoggingUrlOpener>();
             *opener = logging;
             UrlOpener::SetCurrent(logging);
         },
         [opener] { return opener->expired(); }},
        {"installed stand-in", [] { TestWorld::Install(std::make_shared<int>(7), SetStandIn); },
         [] { return gStandIn == nullptr; }},
        {"screen",
         [] {
             Screen::SetSize(640, 480);
             Screen::SetDpi(320.0f);
             Screen::SetFullScreen(true);
         },
         [] {
             // Compares the values with the world's constants, so 640 by 480, 320 dpi and full
             // screen must all be undone; one left over fails the check.
             return Screen::Width() == TestWorld::kScreenWidth &&
                    Screen::Height() == TestWorld::kScreenHeight && Screen::Dpi() == TestWorld::kScreenDpi &&
                    !Screen::FullScreen();
         }},
        {"time scale", [] { Time::SetTimeScale(0.0f); }, [] { return Time::TimeScale() == 1.0f; }},
        {"input axes", [] { Input::AddAxis(AxisConfig{.name = "Test_Axis"}); },
         [] { return !Input::HasAxis("Test_Axis") && Input::HasAxis("Vertical_Extra"); }},
        {"render settings", [] { RenderSettings::Current().fog = true; },
         [] { return !RenderSettings::Current().fog; }},
        {"debug lines",
         [] {
             DebugLines::Draw({0, 0, 0}, {1, 0, 0});
         },
         [] { return DebugLines::Lines().empty(); }},
    };
}

TEST(TestWorld, StartsAndLeavesTheSharedStateAsAtProgramStart) {
    // Kept in one list for the whole test, since the weak pointers inside must last from a change
    // to its check.
    const std::vector<SharedPiece> pieces = SharedPieces();
    for (const SharedPiece& piece : pieces)
        piece.change();
    {
        // Every piece was changed before this line, so the first round of checks shows what the
        // constructor resets.
        TestWorld world;
        for (const SharedPiece& piece : pieces) {
            EXPECT_TRUE(piece.atProgramStart()) << piece.what << " when the world starts";
            // Changed again once checked; otherwise the checks after the world would pass even if
            // the destructor reset nothing.
            piece.change();
        }
        // Runs a frame with every piece changed, time scale 0 included, so that the destructor
        // follows a world that has been used.
        world.Step();
    }
    for (const SharedPiece& piece : pieces)
        EXPECT_TRUE(piece.atProgramStart()) << piece.what << " after the world";
}

// Preferences held in an opened file must outlive a world, unlike the test_key of the test above,
// which has to vanish. The value is read inside the world and again after it, to cover both
// constructor and destructor.
TEST(TestWorld, AFileStoreOfTheTestKeepsItsPreferences) {
    const TempFolder folder("tr-testworld");
    ASSERT_TRUE(Prefs::Open(folder.path));
    ASSERT_TRUE(Prefs::SetInt("progress", 12));
    {
        TestWorld world;
        EXPECT_EQ(Prefs::GetInt("progress"), 12);
    }
    EXPECT_EQ(Prefs::GetInt("progress"), 12);
    // A world leaves an opened store alone, as just checked, so the test has to close it itself.
    Prefs::Close();
}

TEST(TestWorld, AWorldOnTheSameDeviceKeepsWhatTheTestSetUp) {
    // Starts from a known state, because a world with keepSharedState does not reset anything left
    // by an earlier test.
    TestWorld::ResetSharedState();
    Settings::SetString("test.key", "on");
    Prefs::SetInt("test_key", 3);
    TestWorld::Install(std::make_shared<int>(7), SetStandIn);
    // The first run shows that the constructor keeps the state; the second shows that the first
    // world's destructor kept it too.
    for (int run = 0; run < 2; ++run) {
        TestWorld world(TestWorld::Options{.keepSharedState = true});
        EXPECT_EQ(Settings::GetString("test.key"), "on") << run;
        EXPECT_EQ(Prefs::GetInt("test_key"), 3) << run;
        EXPECT_NE(gStandIn, nullptr) << run;
    }
    // Neither world cleaned up, so this call must, and the checks below prove that it reaches all
    // three pieces.
    TestWorld::ResetSharedState();
    EXPECT_FALSE(Settings::HasValue("test.key"));
    EXPECT_FALSE(Prefs::HasKey("test_key"));
    EXPECT_EQ(gStandIn, nullptr);
}

TEST(TestWorld, FakeSdksAreWhatTheGameFindsWhileTheWorldLives) {
    // Weak, so that the test itself does not keep the fakes alive and spoil the expiry checks
    // after the block.
    std::weak_ptr<FakeAdsSdk> ads;
    std::weak_ptr<FakeAnalyticsSdk> analytics;
    {
        TestWorld world(TestWorld::Options{.fakeSdks = true});
        ads = world.Ads();
        analytics = world.Analytics();
        // The same object must be reached both ways: an event logged through the service is then
        // counted on the world's fake.
        EXPECT_EQ(AdsServices::Ads(), world.Ads());
        EXPECT_EQ(SdkServices::Analytics(), world.Analytics());
        SdkServices::Analytics()->LogEvent("level_start");
        EXPECT_EQ(world.Analytics()->Count("event", "level_start"), 1u);
    }
    // Expired only if both the world and the service holder have dropped their references.
    EXPECT_TRUE(ads.expired());
    EXPECT_TRUE(analytics.expired());
    // Made right after a world with fakes, so it also shows that the option does not carry over to
    // a world without it.
    TestWorld plain;
    EXPECT_EQ(plain.Ads(), nullptr);
    EXPECT_EQ(plain.Analytics(), nullptr);
}

}  // namespace
}  // namespace tr::test
