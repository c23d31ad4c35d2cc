// The JNI bridge against Java doubles of the helper library, in a Java VM started inside this
// test process (one per process, made on first use and kept to the end).
#if defined(TR_HAS_JNI) && defined(TR_JAVA_DOUBLES_DIR)

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <jni.h>

#include <filesystem>
#include <sstream>

#include "fixtures/TempFolder.h"
#include "platform/core/Clipboard.h"
#include "platform/core/DataPaths.h"
#include "platform/core/Screen.h"
#include "platform/sdk/JniNativeHelper.h"
#include "platform/sdk/SdkServices.h"
#include "services/JarLoader.h"
#include "services/ServiceTest.h"
#include "services/ShareManager.h"

namespace tr::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Root folder of the compiled Java doubles, set by the build. Its subfolder "harness" goes on the
// VM's class path; the other subfolders are handed to NewActivity.
const std::string kDoubles = TR_JAVA_DOUBLES_DIR;

// The static local runs the lambda once, on the first call, and keeps the result for the whole
// process, since a process cannot start a second VM. A failed start is kept as well: later calls
// get the same null, which the fixture's SetUp turns into a test failure.
JavaVM* Vm() {
    static JavaVM* vm = [] {
        // Only the harness is on the class path. The helper classes are left to the activity's
        // class loader, which is how a test decides which of them exist. The string must live
        // until JNI_CreateJavaVM returns, because the option holds a bare pointer into it.
        std::string classPath = "-Djava.class.path=" + kDoubles + "/harness";
        JavaVMOption options[3];
        options[0].optionString = classPath.data();
        options[1].optionString = const_cast<char*>("-Xrs");         // why: leave the process's signals alone
        options[2].optionString = const_cast<char*>("-Xcheck:jni");  // misuse of the JNI is reported
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 3;
        args.options = options;
        // An option the VM does not know makes the start fail instead of being skipped silently.
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* created = nullptr;
        JNIEnv* env = nullptr;
        // A successful start also attaches the calling thread to the VM, which Env relies on.
        if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&env), &args) != JNI_OK)
            return (JavaVM*)nullptr;
        return created;
    }();
    return vm;
}

// Gives the JNI environment of the calling thread. GetEnv leaves the pointer null on a thread that
// is not attached, so this works on the thread that started the VM. Vm() must not be null here.
JNIEnv* Env() {
    void* env = nullptr;
    Vm()->GetEnv(&env, JNI_VERSION_1_6);
    return static_cast<JNIEnv*>(env);
}

/// An activity whose class loader sees the helper classes in `folder` ("full", "partial" or one
/// that does not exist).
jobject NewActivity(const std::string& folder, bool withContext) {
    JNIEnv* env = Env();
    jclass harness = env->FindClass("harness/TestHarness");
    jmethodID make =
        env->GetStaticMethodID(harness, "newActivity", "(Ljava/lang/String;Z)Landroid/app/Activity;");
    jstring path = env->NewStringUTF((kDoubles + "/" + folder).c_str());
    // The result is a local reference that the caller has to delete; Install stores it so that
    // TearDown can do so.
    jobject activity = env->CallStaticObjectMethod(harness, make, path, static_cast<jboolean>(withContext));
    EXPECT_FALSE(env->ExceptionCheck());
    // Local references are normally freed on return to Java. This thread is native and stays
    // attached, so they would pile up if they were not deleted by hand.
    env->DeleteLocalRef(path);
    env->DeleteLocalRef(harness);
    return activity;
}

/// The calls that reached the Java doubles since the last look.
std::vector<std::string> TakeCalls() {
    JNIEnv* env = Env();
    jclass log = env->FindClass("harness/CallLog");
    jmethodID take = env->GetStaticMethodID(log, "take", "()Ljava/lang/String;");
    auto text = static_cast<jstring>(env->CallStaticObjectMethod(log, take));
    // The exception has to be cleared before other JNI work, and the returned string must not be
    // read after a throw.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        ADD_FAILURE() << "CallLog.take threw";
        return {};
    }
    // The text is read as UTF-16 because GetStringUTFChars returns Java's modified UTF-8, which
    // writes a character above U+FFFF as two three-byte groups. The four-byte emoji in the
    // expected lines would then not match.
    const jchar* chars = env->GetStringChars(text, nullptr);
    // The characters are copied with an explicit length, as JNI does not promise a terminating
    // zero, and before they are released below.
    std::u16string wide(reinterpret_cast<const char16_t*>(chars),
                        static_cast<std::size_t>(env->GetStringLength(text)));
    env->ReleaseStringChars(text, chars);
    env->DeleteLocalRef(text);
    env->DeleteLocalRef(log);
    std::vector<std::string> lines;
    std::stringstream all(JniNativeHelper::ToUtf8(wide));
    // The log holds one call per line. Empty text gives an empty list, and a final line break adds
    // no empty entry.
    for (std::string line; std::getline(all, line);)
        lines.push_back(line);
    return lines;
}

/// Sets one of the doubles' switches in harness.TestHarness.
void SetHarnessFlag(const char* name, bool value) {
    // The switches are static Java fields ("Z" is the JNI signature of boolean), so a value set
    // here outlives the test and its world unless something sets it back.
    JNIEnv* env = Env();
    jclass harness = env->FindClass("harness/TestHarness");
    jfieldID field = env->GetStaticFieldID(harness, name, "Z");
    env->SetStaticBooleanField(harness, field, static_cast<jboolean>(value));
    env->DeleteLocalRef(harness);
}

// Nothing here switches this back: the test that uses it expects one call to throw and the next to
// return normally.
void SetThrowFromRunId() { SetHarnessFlag("throwFromRunId", true); }

// Runs JarLoader through the real JniNativeHelper. A test calls Install, adds a manager, makes its
// calls, and then compares what Java logged with TakeCalls and what was reported with Reports.
class JniBridgeTest : public ServiceTest {
protected:
    void SetUp() override {
        // This comes first because the other steps need the VM: TakeCalls goes through Env, which
        // would dereference a null Vm(). A fatal failure here also skips the test body.
        ASSERT_NE(Vm(), nullptr) << "the Java VM did not start";
        ServiceTest::SetUp();
        // The Java log lives as long as the VM, so lines left by an earlier test are dropped here.
        TakeCalls();
    }
    void TearDown() override {
        for (jobject activity : activities)
            Env()->DeleteLocalRef(activity);
        ServiceTest::TearDown();
    }
    // Makes an activity over the given folder and installs a helper for it. Call it before the
    // first bridge call, because the bridge connects once per engine. The returned pointer lets a
    // test ask the same helper what it found.
    std::shared_ptr<JniNativeHelper> Install(const std::string& folder, bool withContext = true) {
        jobject activity = NewActivity(folder, withContext);
        activities.push_back(activity);
        auto helper = std::make_shared<JniNativeHelper>(Vm(), activity);
        SdkServices::SetNative(helper);
        return helper;
    }
    std::vector<std::string> Reports() const {
        std::vector<std::string> lines;
        for (const auto& call : fake->CallsOf("crash_log"))
            lines.push_back(call.name);
        return lines;
    }

    // Local references owned by the fixture, one for each Install, so a test may install more than
    // once.
    std::vector<jobject> activities;
};

TEST_F(JniBridgeTest, EveryCallReachesItsJavaMethodWithTheRightArguments) {
    auto helper = Install("full");
    AddReadyManager();
    // The text mixes two-byte and four-byte UTF-8 characters, which have to survive the way to
    // Java and back through the call log.
    JarLoader::DisplayToastMessage(
        "Gr\xC3\xBC\xC3\x9F"
        "e \xF0\x9F\x8F\x8D");
    JarLoader::DoHapticFeedback(1);
    JarLoader::DoVibration(250.9f, 0.001f);
    JarLoader::DoVibration(100.0f, 2.0f);
    JarLoader::StopVibration();
    EXPECT_EQ(JarLoader::GetDensity(), 480);
    EXPECT_FLOAT_EQ(JarLoader::GetXDPI(), 401.5f);
    EXPECT_FLOAT_EQ(JarLoader::GetYDPI(), 402.25f);
    // 5000000000 does not fit in 32 bits. Neither do the memory figures below: the low 32 bits of
    // each are zero, so a value cut to an int on the way would come back as 0.
    EXPECT_EQ(JarLoader::GetMillisecondsSinceBoot(), 5000000000LL);
    EXPECT_EQ(JarLoader::GetAvailableMemory(), 1LL << 33);
    EXPECT_EQ(JarLoader::GetUsedMemory(), 2LL << 33);
    EXPECT_EQ(JarLoader::GetTotalMemory(), 3LL << 33);
    EXPECT_EQ(JarLoader::GetMaxMemory(), 4LL << 33);
    EXPECT_EQ(JarLoader::GetFreeMemory(), 5LL << 33);
    EXPECT_EQ(JarLoader::GetPackageList("com.quokka."), "com.quokka.one,com.quokka.two,");
    EXPECT_EQ(JarLoader::GetAppInstallTimestamp(), 1700000000123LL);
    EXPECT_EQ(JarLoader::GetSelfPackageName(), "com.quokka.torusrider");
    EXPECT_EQ(JarLoader::AppRunId(), 777);
    JarLoader::CancelToastMessage();
    JarLoader::CreateNotificationGroup("daily", "Daily");
    // The flags alternate so that swapping the middle one with a neighbour shows up in the logged
    // line.
    JarLoader::CreateNotificationChannel(4, "daily", "Fuel", "Fuel reminders", true, false, true);
    JarLoader::SendNotification(11, 4, "Come back", "Your bike misses you", 3600, "icon_small", "icon_large",
                                true);
    JarLoader::CancelNotification(11);
    EXPECT_EQ(JarLoader::GetLaunchIntentExtras(), "from=notification");

    // The lines also show which object each method was given, the application context, the
    // activity, both or neither, and the L in 250L shows that the duration arrived as a Java long.
    EXPECT_THAT(
        TakeCalls(),
        ElementsAre("Toasts.Show(app-context, Gr\xC3\xBC\xC3\x9F"
                    "e \xF0\x9F\x8F\x8D, 5)",
                    "Vibration.DoHapticFeedback(activity, app-context, 1)",
                    "Vibration.DoVibrate(app-context, 250L, 1)",
                    "Vibration.DoVibrate(app-context, 100L, 255)", "Vibration.StopVibrate()",
                    "SystemInfo.GetDensity(app-context)", "SystemInfo.GetXDPI(app-context)",
                    "SystemInfo.GetYDPI(app-context)", "SystemInfo.GetMillisecondsSinceBoot()",
                    "SystemInfo.GetAvailableMemory()", "SystemInfo.GetUsedMemory()",
                    "SystemInfo.GetTotalMemory()", "SystemInfo.GetMaxMemory()", "SystemInfo.GetFreeMemory()",
                    "AppInfo.GetPackageList(app-context, com.quokka.)",
                    "AppInfo.GetInstallTimestamp(app-context)", "AppInfo.GetSelfPackageName(app-context)",
                    "AppInfo.GetRunId(app-context)", "Toasts.Hide()",
                    "LocalNotifications.CreateNotificationGroup(app-context, daily, Daily)",
                    "LocalNotifications.CreateNotificationChannel(app-context, 4, daily, Fuel, Fuel "
                    "reminders, true, false, true)",
                    "LocalNotifications.SendNotification(app-context, activity, 11, 4, Come back, Your bike "
                    "misses you, 3600, icon_small, icon_large, true)",
                    "LocalNotifications.CancelNotification(app-context, activity, 11)",
                    "LocalNotifications.GetLaunchIntentExtras(activity)"));
    EXPECT_THAT(Reports(), IsEmpty());
}

TEST_F(JniBridgeTest, EachMissingClassTakesItsFallback) {
    auto helper = Install("partial");  // Toasts and AppInfo only
    Screen::SetDpi(213.5f);
    AddReadyManager();
    EXPECT_TRUE(JarLoader::GetPackageList("com.").size() > 0);
    JarLoader::DisplayToastMessage("still shown");
    // 213.5 lies midway and goes to the even neighbour, 214, just as 140.5 goes down to 140 in the
    // tests with the recording helper.
    EXPECT_EQ(JarLoader::GetDensity(), 214);
    JarLoader::DoHapticFeedback(1);
    JarLoader::DoVibration(10.0f, 1.0f);
    EXPECT_EQ(JarLoader::GetMillisecondsSinceBoot(), -1);
    JarLoader::SendNotification(1, 1, "t", "b", 0, "s", "l", false);
    EXPECT_FALSE(helper->HasClass(HelperClass::SystemInfo));
    EXPECT_FALSE(helper->HasClass(HelperClass::Vibration));
    EXPECT_FALSE(helper->HasClass(HelperClass::LocalNotifications));
    EXPECT_THAT(TakeCalls(), ElementsAre("AppInfo.GetPackageList(app-context, com.)",
                                         "Toasts.Show(app-context, still shown, 5)"));
    // SendNotification fell back too, but it does so without a report.
    EXPECT_THAT(Reports(), ElementsAre("Java DPI error", "Haptic feedback error", "Vibration error",
                                       "Miliseconds since boot failure"));
}

TEST_F(JniBridgeTest, WithoutTheLibraryNothingReachesJava) {
    auto helper = Install("no-such-folder");
    Screen::SetDpi(160.0f);
    AddReadyManager();
    JarLoader::DisplayToastMessage("nobody sees this");
    EXPECT_EQ(JarLoader::GetPackageList("com.quokka."), "");
    EXPECT_EQ(JarLoader::GetDensity(), 160);
    EXPECT_EQ(JarLoader::GetSelfPackageName(), "Unknown");
    EXPECT_EQ(JarLoader::AppRunId(), 48276);
    // The activity and its context exist even though the folder does not, so the fallbacks above
    // come from the missing classes alone.
    EXPECT_TRUE(helper->HasContext());
    EXPECT_THAT(TakeCalls(), IsEmpty());
    EXPECT_THAT(Reports(), ElementsAre("Java DPI error"));
}

TEST_F(JniBridgeTest, WithoutAnApplicationContextTheContextCallsFallBack) {
    // The classes are all there this time; what is missing is the context that most of their
    // methods take as an argument.
    auto helper = Install("full", /*withContext=*/false);
    Screen::SetDpi(120.0f);
    AddReadyManager();
    EXPECT_EQ(JarLoader::GetDensity(), 120);
    EXPECT_EQ(JarLoader::GetPackageList("x"), "");
    JarLoader::StopVibration();  // needs no context
    EXPECT_FALSE(helper->HasContext());
    EXPECT_THAT(TakeCalls(), ElementsAre("Vibration.StopVibrate()"));
    EXPECT_THAT(Reports(), ElementsAre("Java DPI error"));
}

TEST_F(JniBridgeTest, AJavaExceptionIsClearedAndTheNextCallWorks) {
    Install("full");
    AddReadyManager();
    SetThrowFromRunId();
    // A method that throws yields 0, whereas a missing class yields the fallback id 48276.
    EXPECT_EQ(JarLoader::AppRunId(), 0);
    // A pending exception would make most later JNI calls invalid, so the helper has to clear it
    // before it returns.
    EXPECT_FALSE(Env()->ExceptionCheck());
    EXPECT_EQ(JarLoader::AppRunId(), 777);
    EXPECT_TRUE(world->LogContains("Java exception in AppInfo.GetRunId"));
    TakeCalls();
}

TEST_F(JniBridgeTest, NoVirtualMachineMeansEveryCallFallsBack) {
    // The helper gets neither a VM nor an activity. The test's own VM still runs, which is why
    // TakeCalls can be used below to show that Java saw nothing.
    auto helper = std::make_shared<JniNativeHelper>(nullptr, nullptr);
    SdkServices::SetNative(helper);
    AddReadyManager();
    EXPECT_FALSE(helper->Connect());
    EXPECT_EQ(JarLoader::GetPackageList("x"), "");
    EXPECT_EQ(JarLoader::GetAppInstallTimestamp(), -1);
    // The bridge counts as initialised even though connecting failed.
    EXPECT_TRUE(JarLoader::ScriptInitialised);
    EXPECT_THAT(TakeCalls(), IsEmpty());
}

// Sharing on Android: the share component hands each share to the game's Java helper.
class JniShareTest : public JniBridgeTest {
protected:
    void SetUp() override {
        JniBridgeTest::SetUp();
        // The data folder is shared by the whole process, so the old one is remembered here and
        // put back in TearDown.
        previousDataDir = DataPaths::DataDir();
        ASSERT_TRUE(DataPaths::SetDataDir(folder.path));
        // A marker: if a share went to the clipboard instead of Java, this text would be replaced.
        Clipboard::SetText("before");
    }
    void TearDown() override {
        // Both switches live in the VM and would otherwise make calls in later tests throw.
        SetHarnessFlag("throwFromSharePrepare", false);
        SetHarnessFlag("throwFromShare", false);
        DataPaths::SetDataDir(previousDataDir);
        Clipboard::SetCurrent(nullptr);
        JniBridgeTest::TearDown();
    }
    /// The share component as the scene adds it, started.
    ShareManager& AddShare() {
        SceneObject& object = world->Create("ShareManager");
        // The object is inactive while the component is added, so that appIcon is in place before
        // the component wakes.
        object.SetActive(false);
        auto& share = object.AddComponent<ShareManager>();
        // A tiny plain image will do, since the tests check that the icon file exists and not what
        // it shows.
        share.appIcon = [] {
            Image icon(2, 2);
            for (std::uint8_t& byte : icon.pixels)
                byte = 200;
            return icon;
        };
        object.SetActive(true);
        // One frame lets the component start; the tests expect ShareHelper.Prepare to have been
        // called by then.
        world->Step();
        return share;
    }
    std::filesystem::path IconFile() const { return folder.path / ShareManager::kIconFileName; }

    TempFolder folder{"jni-share"};
    std::filesystem::path previousDataDir;
};

TEST_F(JniShareTest, EachShareReachesTheJavaHelperAndNotTheClipboard) {
    Install("full");
    ShareManager& share = AddShare();
    EXPECT_TRUE(share.androidObjectsReady);
    EXPECT_THAT(TakeCalls(), ElementsAre("ShareHelper.Prepare(activity)"));
    struct Row {
        const char* why;
        bool forceChooser;
        bool withIcon;
        std::string expected;
    };
    // SharePrompt takes the text before the subject, while the Java method gets the subject first.
    // Without an icon the path arrives as null.
    const Row rows[] = {
        {"text only", false, false, "ShareHelper.Share(activity, Torus Rider, Ride with me!, null, false)"},
        {"with the icon", false, true,
         "ShareHelper.Share(activity, Torus Rider, Ride with me!, " + IconFile().string() + ", false)"},
        {"with the chooser", true, false,
         "ShareHelper.Share(activity, Torus Rider, Ride with me!, null, true)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        share.SharePrompt("Ride with me!", "Torus Rider", row.forceChooser, row.withIcon);
        world->Step(3);  // the icon is written a frame after the request and shared a frame later
        EXPECT_THAT(TakeCalls(), ElementsAre(row.expected));
        EXPECT_EQ(std::filesystem::exists(IconFile()), row.withIcon);
        // The file is removed so that the next row cannot find this row's icon. Removing a file
        // that does not exist is not an error.
        std::filesystem::remove(IconFile());
    }
    EXPECT_EQ(Clipboard::GetText(), "before");
    EXPECT_FALSE(world->LogContains("Failed"));
}

TEST_F(JniShareTest, AJavaExceptionWhileSharingIsLoggedAndTheNextShareWorks) {
    Install("full");
    ShareManager& share = AddShare();
    // Drops the Prepare line, so that the list below holds the two shares alone.
    TakeCalls();
    SetHarnessFlag("throwFromShare", true);
    share.SharePrompt("first", "subject", true, false);
    world->Step();
    EXPECT_FALSE(Env()->ExceptionCheck());
    // The log line carries the Java exception's class name and message after the fixed text.
    EXPECT_TRUE(
        world->LogContains("Failed to share! java.lang.IllegalArgumentException: no app takes the intent"));
    // The switch is not reset in between, so it affects one share. The first share is in the call
    // list as well, although it threw.
    share.SharePrompt("second", "subject", false, false);
    world->Step();
    EXPECT_THAT(TakeCalls(), ElementsAre("ShareHelper.Share(activity, subject, first, null, true)",
                                         "ShareHelper.Share(activity, subject, second, null, false)"));
    // A failed share does not cancel the preparation made at the start.
    EXPECT_TRUE(share.androidObjectsReady);
    EXPECT_EQ(Clipboard::GetText(), "before");
}

// Without the activity's objects nothing is shared, written or copied.
TEST_F(JniShareTest, WithoutTheActivitysObjectsNothingIsShared) {
    struct Row {
        const char* why;
        const char* folder;
        bool prepareThrows;
        const char* logged;
    };
    // Two ways to fail while starting: Prepare throws, or the class loader does not find the
    // class, as the folder "partial" has no ShareHelper.
    const Row rows[] = {
        {"the helper cannot reach the package manager", "full", true,
         "Failed to get app icon! java.lang.IllegalStateException: no package manager"},
        {"the game's helper class is missing", "partial", false,
         "Failed to get app icon! com.quokka.torusrider.ShareHelper is missing"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // The old world has to go first. The assignment in MakeWorld builds the new world before
        // it destroys the old one, so without this both would exist for a moment.
        world.reset();
        MakeWorld();  // a fresh run: the bridge initialises again
        Clipboard::SetText("before");
        Install(row.folder);
        // Set before AddShare, since Prepare runs when the component starts. The second row sets
        // it back to false.
        SetHarnessFlag("throwFromSharePrepare", row.prepareThrows);
        ShareManager& share = AddShare();
        EXPECT_FALSE(share.androidObjectsReady);
        EXPECT_TRUE(world->LogContains(row.logged));
        // Drops whatever starting the component logged, so the empty list below speaks for the
        // prompt alone.
        TakeCalls();
        // Icon and chooser are both asked for, so a missing icon file means that the request
        // stopped before any writing.
        share.SharePrompt("Ride with me!", "Torus Rider", true, true);
        world->Step(3);
        EXPECT_TRUE(world->LogContains(ShareManager::kNotReadyMessage));
        EXPECT_THAT(TakeCalls(), IsEmpty());
        EXPECT_FALSE(std::filesystem::exists(IconFile()));
        EXPECT_EQ(Clipboard::GetText(), "before");
    }
}

// The conversions are static and need no VM, so this is a plain TEST without the fixture. The
// string with the zero byte is built with its length, 10, because a literal alone would end at
// "nul".
TEST(JniStringTest, Utf8AndUtf16RoundTripAndBrokenInputIsReplaced) {
    // note: "Gr\xC3\xBC\xC3\x9F" "e" is split so that the escape \x9F does not take in the "e".
    // NOLINTBEGIN(bugprone-suspicious-missing-comma)
    const std::vector<std::string> good = {"",
                                           "plain",
                                           "Gr\xC3\xBC\xC3\x9F"
                                           "e",
                                           "\xE2\x82\xAC 5",
                                           "\xF0\x9F\x8F\x8D bike",
                                           std::string("nul\0inside", 10)};
    // NOLINTEND(bugprone-suspicious-missing-comma)
    for (const auto& text : good)
        EXPECT_EQ(JniNativeHelper::ToUtf8(JniNativeHelper::ToUtf16(text)), text);
    // The character is U+1F3CD, above U+FFFF, so UTF-16 needs the two units D83C and DFCD for it.
    EXPECT_EQ(JniNativeHelper::ToUtf16("\xF0\x9F\x8F\x8D").size(), 2u);  // a surrogate pair
    struct Case {
        std::string input;
        std::string expected;
    };
    // A byte that cannot be decoded becomes one U+FFFD, which is EF BF BD in UTF-8. The overlong
    // pair C0 AF therefore gives two of them, and the three bytes ED A0 80, which would decode to
    // the surrogate D800, give three.
    const std::vector<Case> broken = {
        {"a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},                                                     // not a lead byte
        {"\xC3", "\xEF\xBF\xBD"},                                  // cut short
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a lone surrogate
    };
    for (const auto& c : broken)
        EXPECT_EQ(JniNativeHelper::ToUtf8(JniNativeHelper::ToUtf16(c.input)), c.expected);
    // The other direction: a high surrogate with no low one after it is replaced as well.
    EXPECT_EQ(JniNativeHelper::ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace tr::test

#endif
