/*
 * Checks what JarLoader's static calls pass to a native helper, and what they return when that
 * helper lacks something. The fixture installs a RecordingNativeHelper in SdkServices, so a call
 * that gets through ends as a text line in its list, while error lines are read back from the fake
 * analytics SDK. Tests choose what the helper finds before the first bridge call, because the
 * bridge connects once for each engine. The compared lists are ordered, so moving a call in a test
 * body changes its expected list too.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/Screen.h"
#include "platform/sdk/SdkServices.h"
#include "services/JarLoader.h"
#include "services/RecordingNativeHelper.h"
#include "services/ServiceTest.h"

namespace tr::test {
namespace {

using ::testing::ElementsAre;

class JarLoaderTest : public ServiceTest {
protected:
    // The base builds the world first and the helper goes in afterwards; the test with two engines
    // keeps this order too, calling MakeWorld and then SetNative.
    void SetUp() override {
        ServiceTest::SetUp();
        helper = std::make_shared<RecordingNativeHelper>();
        SdkServices::SetNative(helper);
    }
    /// Error lines reported to the crash report.
    std::vector<std::string> Reports() const {
        // The text of a report is the name of its crash_log call, and the order of reporting is
        // kept.
        std::vector<std::string> lines;
        for (const auto& call : fake->CallsOf("crash_log"))
            lines.push_back(call.name);
        return lines;
    }

    std::shared_ptr<RecordingNativeHelper> helper;
};

// A duration drops its fraction and stays within 0 to 60000, so 250.9 gives 250 and -5 gives 0. An
// amplitude is the strength times 255, rounded and held within 1 to 255: 0.001 gives 0.255, which
// rounds to 0 and is raised to 1, while 2.0 gives 510 and is cut to 255. 0.3f is stored slightly
// above 0.3, so its product lies just above 76.5 and 77 is expected.
TEST_F(JarLoaderTest, VibrationDurationIsTruncatedAndAmplitudeScaledRoundedAndClamped) {
    struct Case {
        float ms;
        float strength;
        std::int64_t duration;
        int amplitude;
    };
    // Not-a-number has to land on the lower bounds, 0 and 1, and infinity on the upper ones.
    // Casting either to an integer is undefined in C++, so the limits must be applied before the
    // cast.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<Case> cases = {
        {250.9f, 0.001f, 250, 1}, {100.0f, 2.0f, 100, 255}, {100.0f, 1.0f, 100, 255},
        {10.0f, 0.5f, 10, 128},  // 127.5 goes to the even neighbour
        {10.0f, 0.3f, 10, 77},    {0.4f, 0.0f, 0, 1},       {-5.0f, -1.0f, 0, 1},
        {nan, nan, 0, 1},         {inf, inf, 60000, 255},   {1e30f, 0.2f, 60000, 51},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JarLoader::VibrationDuration(c.ms), c.duration) << c.ms;
        EXPECT_EQ(JarLoader::VibrationAmplitude(c.strength), c.amplitude) << c.strength;
    }
    AddReadyManager();
    JarLoader::DoVibration(250.9f, 0.001f);
    JarLoader::DoVibration(100.0f, 2.0f);
    EXPECT_THAT(helper->calls, ElementsAre("DoVibrate(250, 1)", "DoVibrate(100, 255)"));
}

TEST_F(JarLoaderTest, WithTheLibraryEveryOperationCallsItsMethod) {
    AddReadyManager();
    JarLoader::DisplayToastMessage("Fuel low");
    JarLoader::DoHapticFeedback(1);
    EXPECT_EQ(JarLoader::GetDensity(), 320);
    EXPECT_EQ(JarLoader::GetPackageList("com.quokka."), "com.quokka.game,");
    JarLoader::StopVibration();
    EXPECT_EQ(JarLoader::GetAppInstallTimestamp(), 1234);
    EXPECT_EQ(JarLoader::GetMillisecondsSinceBoot(), 99);
    EXPECT_FLOAT_EQ(JarLoader::GetXDPI(), 321.5f);
    EXPECT_FLOAT_EQ(JarLoader::GetYDPI(), 322.5f);
    EXPECT_EQ(JarLoader::GetSelfPackageName(), "com.example");
    EXPECT_EQ(JarLoader::AppRunId(), 7);
    // The helper answers 1 to 5 for these, hence 15; the names in the call list below show which
    // figures were asked for.
    EXPECT_EQ(JarLoader::GetAvailableMemory() + JarLoader::GetUsedMemory() + JarLoader::GetTotalMemory() +
                  JarLoader::GetMaxMemory() + JarLoader::GetFreeMemory(),
              15);
    JarLoader::CancelToastMessage();
    JarLoader::CreateNotificationGroup("g", "Group");
    JarLoader::CreateNotificationChannel(3, "g", "Channel", "About", true, false, true);
    JarLoader::SendNotification(9, 3, "Title", "Body", 60, "small", "large", true);
    JarLoader::CancelNotification(9);
    EXPECT_EQ(JarLoader::GetLaunchIntentExtras(), "extras");
    EXPECT_THAT(
        helper->calls,
        ElementsAre("Show(Fuel low, 5)", "DoHapticFeedback(1)", "GetDensity()", "GetPackageList(com.quokka.)",
                    "StopVibrate()", "GetInstallTimestamp()", "GetMillisecondsSinceBoot()", "GetXDPI()",
                    "GetYDPI()", "GetSelfPackageName()", "GetRunId()", "GetAvailableMemory()",
                    "GetUsedMemory()", "GetTotalMemory()", "GetMaxMemory()", "GetFreeMemory()", "Hide()",
                    "CreateNotificationGroup(g, Group)",
                    "CreateNotificationChannel(3, g, Channel, About, true, false, true)",
                    "SendNotification(9, 3, Title, Body, 60, small, large, true)", "CancelNotification(9)",
                    "GetLaunchIntentExtras()"));
    EXPECT_TRUE(Reports().empty());
    EXPECT_TRUE(world->LogContains("Stopping vibration.."));
}

TEST_F(JarLoaderTest, WithoutTheLibraryEveryOperationFallsBack) {
    // Connect still succeeds and the context and activity are found; it is HasClass that now
    // answers false.
    helper->findsClasses.clear();
    Screen::SetDpi(140.5f);  // rounds to the even neighbour
    AddReadyManager();
    JarLoader::DisplayToastMessage("silent");
    JarLoader::CancelToastMessage();
    EXPECT_EQ(JarLoader::GetDensity(), 140);
    EXPECT_EQ(JarLoader::GetPackageList("com.quokka."), "");
    JarLoader::DoHapticFeedback(1);
    JarLoader::DoVibration(100.0f, 1.0f);
    JarLoader::StopVibration();
    EXPECT_EQ(JarLoader::GetAppInstallTimestamp(), -1);
    EXPECT_EQ(JarLoader::GetMillisecondsSinceBoot(), -1);
    // The fallback is the rounded 140, not the 140.5 set above.
    EXPECT_FLOAT_EQ(JarLoader::GetXDPI(), 140.0f);
    EXPECT_FLOAT_EQ(JarLoader::GetYDPI(), 140.0f);
    EXPECT_EQ(JarLoader::GetSelfPackageName(), "Unknown");
    EXPECT_EQ(JarLoader::AppRunId(), 48276);
    EXPECT_GT(JarLoader::GetTotalMemory(), 0);  // the machine's own figure
    JarLoader::SendNotification(1, 1, "t", "b", 0, "", "", false);
    EXPECT_EQ(JarLoader::GetLaunchIntentExtras(), "");
    EXPECT_TRUE(helper->calls.empty());
    // Toasts, the package list, the package name, the run id, memory, notifications and launch
    // extras fall back without a report, so they are absent here.
    EXPECT_THAT(Reports(),
                ElementsAre("Java DPI error", "Haptic feedback error", "Vibration error",
                            "Stop vibration error", "Install timestamp failure",
                            "Miliseconds since boot failure", "Java XDPI error", "Java YDPI error"));
}

TEST_F(JarLoaderTest, MissingContextOrActivityCountAsNoLibrary) {
    helper->findsContext = false;
    AddReadyManager();
    Screen::SetDpi(96.0f);
    EXPECT_EQ(JarLoader::GetDensity(), 96);
    EXPECT_EQ(JarLoader::GetPackageList("a"), "");
    EXPECT_THAT(Reports(), ElementsAre("Java DPI error"));

    // A second run inside one test: a new world, a new helper with its default flags and an empty
    // report list, so the bridge connects again.
    TearDown();
    SetUp();
    helper->findsActivity = false;
    AddReadyManager();
    JarLoader::DoHapticFeedback(1);
    // Density needs the context but not the activity, so it still gets the helper's 320.
    EXPECT_EQ(JarLoader::GetDensity(), 320);
    EXPECT_THAT(Reports(), ElementsAre("Haptic feedback error"));
}

TEST_F(JarLoaderTest, InitialisationHappensOnceAndAFailureIsNotRetried) {
    helper->connectSucceeds = false;
    AddReadyManager();
    // The manager's frames do not initialise the bridge; the first JarLoader call below does.
    EXPECT_FALSE(JarLoader::ScriptInitialised);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(JarLoader::GetPackageList("x"), "");
        JarLoader::DisplayToastMessage("x");
    }
    world->Step(1);
    EXPECT_EQ(helper->connectCount, 1);
    // Both flags are set although Connect returned false: they tell that the attempt is over, not
    // that it worked.
    EXPECT_TRUE(JarLoader::ScriptInitialised);
    EXPECT_TRUE(JarLoader::ScriptReady);
    SceneObject* object = world->GetScene().Find(JarLoader::kObjectName);
    ASSERT_NE(object, nullptr);
    EXPECT_NE(object->GetComponent<JarLoader>(), nullptr);
    // A second bridge component removes itself.
    auto& extra = world->Create("Another").AddComponent<JarLoader>();
    EXPECT_TRUE(extra.IsDestroying());
}

TEST_F(JarLoaderTest, LongTextsAreCutBeforeTheyCross) {
    AddReadyManager();
    JarLoader::DisplayToastMessage(std::string(5000, 'z'));
    ASSERT_EQ(helper->calls.size(), 1u);
    EXPECT_EQ(helper->calls[0], "Show(" + std::string(JarLoader::kMaxTextBytes, 'z') + ", 5)");
}

TEST_F(JarLoaderTest, EachEngineInitialisesTheBridgeOnceOfItsOwn) {
    helper->connectSucceeds = false;
    // No manager is added here: a JarLoader call alone sets the bridge up.
    JarLoader::GetPackageList("x");
    JarLoader::GetPackageList("x");
    EXPECT_EQ(helper->connectCount, 1);

    // The next run: a new engine with the same native helper, and nothing reset by hand.
    world.reset();
    MakeWorld();
    SdkServices::SetNative(helper);
    EXPECT_FALSE(JarLoader::ScriptReady);
    EXPECT_FALSE(JarLoader::ScriptInitialised);
    JarLoader::GetPackageList("x");
    JarLoader::GetPackageList("x");
    // Both engines share this helper, so its count runs on: one attempt for each, two in all.
    EXPECT_EQ(helper->connectCount, 2);
    EXPECT_NE(world->GetScene().Find(JarLoader::kObjectName), nullptr);
}

}  // namespace
}  // namespace tr::test
