// The log console: what it keeps of the log, its unlock pattern, its screenshot, and the two
// test actions that feed the crash reporter.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "devtools/DebugLogger.h"
#include "devtools/ForceException.h"
#include "devtools/PicturesFolder.h"
#include "fixtures/TempFolder.h"
#include "fixtures/TestWorld.h"
#include "platform/core/DataPaths.h"
#include "platform/core/Settings.h"
#include "platform/render/PngFile.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiRoot.h"
#include "services/CrashReportRelay.h"
#include "services/FirebaseManager.h"

namespace tr::test {
namespace {

namespace fs = std::filesystem;

// Sixteen digits from 1 to 4, the values the screen regions give, so entering it takes sixteen
// releases.
constexpr const char* kCode = "3141441231132113";

/// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    // The old value is copied into a string before the change, because the pointer from getenv may
    // stop being valid after setenv. With no value given, the variable is removed. The name is
    // kept as a pointer, so it has to outlive the object; a literal does.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    // A variable that was unset before is removed again instead of being left empty, since getenv
    // tells the two apart.
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

/// A backend whose next frame is a small picture.
class PictureBackend : public EngineBackend {
public:
    const char* Name() const override { return "picture"; }
    // done runs inside this call and the image is a local, so the pointer is good until done
    // returns.
    void CaptureNextFrame(const std::function<void(const Image*)>& done) override {
        Image frame(6, 4);
        frame.At(0, 0)[0] = 200;
        done(&frame);
    }
};

// Builds the console on an inactive object, gives it its page and one label per visible line, and
// then activates it, so it starts fully wired.
class LogConsoleTest : public ::testing::Test {
protected:
    LogConsoleTest() : world(TestWorld::Options{.fakeSdks = true}) {
        DebugLogger::DeclareSettings();
        SceneObject& object = world.Create("DebugLogger");
        object.SetActive(false);
        console = &object.AddComponent<DebugLogger>();
        page = &world.Create("Console Page", &object.GetTransform());
        console->consolePage = page;
        for (int i = 0; i < console->Settings.MaxLinesVisible; ++i)
            console->lineLabels.emplace_back(
                &world.Create("Line", &page->GetTransform()).AddComponent<Label>());
        object.SetActive(true);
    }

    static LogEntry Line(const std::string& message, LogSeverity severity = LogSeverity::Log) {
        LogEntry entry;
        entry.message = message;
        entry.severity = severity;
        return entry;
    }

    /// Releases a finger at the middle of the screen region of `digit`.
    void Release(char digit) {
        const float w = TestWorld::kScreenWidth;
        const float h = TestWorld::kScreenHeight;
        // The reverse of DigitFor: a picks the column and b the band. For 1 just a holds, so the
        // finger lifts at 0.6 of the width and 0.2 of the height; for 2 neither holds.
        const bool a = digit == '3' || digit == '1';
        const bool b = digit == '3' || digit == '4';
        const Vector2 at(a ? w * 0.6f : w * 0.2f, b ? h * 0.6f : h * 0.2f);
        world.Script().TouchDown(0, at);
        world.Step();
        world.Script().TouchUp(0, at);
        world.Step();
    }
    void Enter(const std::string& digits) {
        for (char digit : digits)
            Release(digit);
    }

    TestWorld world;
    DebugLogger* console = nullptr;
    SceneObject* page = nullptr;
};

TEST_F(LogConsoleTest, ARepeatedMessageIsKeptFiveTimesAndTheOldestLinesGo) {
    for (int i = 0; i < 6; ++i)
        console->HandleLog(Line("same"));
    EXPECT_EQ(console->LogData().size(), 5u) << "counter values 0 to 4 are kept";
    console->HandleLog(Line("other"));
    console->HandleLog(Line("same"));
    EXPECT_EQ(console->LogData().size(), 7u) << "a different message starts the count again";

    // With the 7 lines above this makes 28, and the limit of 20 drops the oldest 8, so message 1
    // is gone as well.
    for (int i = 1; i <= 21; ++i)
        console->HandleLog(Line("message " + std::to_string(i)));
    const std::vector<LogStorage> lines = console->LogData();
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines.front().VisibleString, "message 2");
    EXPECT_EQ(lines.back().VisibleString, "message 21");

    console->HandleLog(Line("Editor: engine line"));
    EXPECT_EQ(console->LogData().back().VisibleString, "message 21") << "the engine's own lines are not kept";

    // The engine's log reaches it, with the severity.
    Log::Warning("a real warning");
    EXPECT_EQ(console->LogData().back().VisibleString, "a real warning");
    EXPECT_EQ(console->LogData().back().StringType, LogSeverity::Warning);
    EXPECT_FALSE(console->LogData().back().StackTrace.empty());
}

// On this screen the column lies between x 640 and 960 and the band between y 360 and 540. Inside
// both gives 3, the band alone 4, the column alone 1, neither 2.
TEST_F(LogConsoleTest, EachReleaseGivesTheDigitOfItsScreenQuarter) {
    struct Row {
        float x, y;  // pixels from the bottom-left of a 1280 × 720 screen
        char digit;
    };
    const Row rows[] = {
        {700.0f, 400.0f, '3'},   // right of centre, above the middle
        {100.0f, 400.0f, '4'},   // the middle band only
        {700.0f, 100.0f, '1'},   // the centre column only
        {100.0f, 100.0f, '2'},   // neither
        {1000.0f, 600.0f, '2'},  // beyond three quarters both ways
        {640.0f, 360.0f, '2'},   // the bounds themselves are outside
    };
    for (const Row& row : rows)
        EXPECT_EQ(DebugLogger::DigitFor(row.x, row.y, 1280.0f, 720.0f), row.digit) << row.x << ", " << row.y;
}

TEST_F(LogConsoleTest, ThePatternOpensTheConsoleMatchedOnItsLastSixteenDigits) {
    // 18 digits are entered, so the two leading ones have to fall out of the comparison.
    Enter(std::string("22") + kCode);
    EXPECT_TRUE(console->IsVisible) << "17 and more digits are matched on the last 16";
    EXPECT_TRUE(page->ActiveSelf());
    EXPECT_TRUE(console->buttonString.empty());

    console->Close();
    world.Step();
    std::string broken = kCode;
    broken[8] = '2';
    Enter(broken);
    EXPECT_FALSE(console->IsVisible);
    EXPECT_FALSE(page->ActiveSelf());
    // Opening emptied the string, so these 16 are the broken entry: a failed match keeps its
    // digits.
    EXPECT_EQ(console->buttonString.size(), 16u);
}

TEST_F(LogConsoleTest, ASecondConsoleGoesAndTheCodeComesFromTheSettings) {
    SceneObject& second = world.Create("Second DebugLogger");
    second.AddComponent<DebugLogger>();
    // A handle turns empty when its object is destroyed, where a raw pointer would dangle.
    const Handle<SceneObject> secondHandle(&second);
    world.Step();
    EXPECT_FALSE(secondHandle) << "a second console removes itself";
    EXPECT_EQ(DebugLogger::Instance.Get(), console);

    // A console woken with another code in the settings file opens on that one.
    Settings::SetString(DebugLogger::kUnlockSetting, "1234");
    // The old console has to be gone, and the step lets that happen, or the new one would be the
    // second and remove itself.
    Destroy(&console->GetObject());
    world.Step();
    SceneObject& object = world.Create("DebugLogger");
    console = &object.AddComponent<DebugLogger>();
    world.Step();
    // Four digits are enough here, so the length compared follows the configured code. This
    // console was given no page or labels and still opens.
    Enter("1234");
    EXPECT_TRUE(console->IsVisible);
    for (const std::string& line : Settings::Describe())
        EXPECT_EQ(line.find("1234"), std::string::npos) << line;
}

TEST_F(LogConsoleTest, TheScreenshotGoesToThePicturesFolderOrTheDataFolder) {
    TempFolder pictures("pictures");
    {
        // Lives in its own block, so the variable is put back before the fallbacks are tried.
        ScopedEnv env("XDG_PICTURES_DIR", pictures.path.string());
        EXPECT_EQ(PicturesFolder(), pictures.path);
        PictureBackend backend;
        // The backend is a local of this block, so the previous one has to go back in before the
        // block ends.
        EngineBackend* previous = world.GetEngine().Backend();
        world.GetEngine().SetBackend(&backend);
        console->doScreenie();
        world.GetEngine().SetBackend(previous);
        int written = 0;
        for (const auto& entry : fs::directory_iterator(pictures.path)) {
            const std::string name = entry.path().filename().string();
            EXPECT_EQ(name.rfind("DebugLogger_0.", 0), 0u) << name;
            // DebugLogger_0. plus four characters plus .png makes 22; the four themselves are not
            // compared.
            EXPECT_EQ(name.size(), std::string("DebugLogger_0.1234.png").size()) << name;
            Image image;
            EXPECT_TRUE(PngFile::Read(entry.path().string(), image));
            EXPECT_EQ(image.width, 6);
            ++written;
        }
        EXPECT_EQ(written, 1);
        EXPECT_TRUE(world.LogContains("Screenie Attempted..."));
    }
    // Nowhere to put pictures: the data folder. Never the phone's card folder.
    TempFolder home("home");
    // With both variables unset and an empty home, the data folder is what remains. The steps
    // below add candidates one at a time: the folder named in user-dirs.dirs is taken, and once
    // that file is deleted, Pictures in the home folder.
    ScopedEnv noPictures("XDG_PICTURES_DIR", std::nullopt);
    ScopedEnv noConfig("XDG_CONFIG_HOME", std::nullopt);
    ScopedEnv homeEnv("HOME", home.path.string());
    EXPECT_EQ(PicturesFolder(), DataPaths::DataDir());
    fs::create_directories(home.path / ".config");
    fs::create_directories(home.path / "Bilder");
    // The temporary stream closes at the end of the statement, so the file is complete before
    // PicturesFolder is asked.
    std::ofstream(home.path / ".config" / "user-dirs.dirs") << "# xdg\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    EXPECT_EQ(PicturesFolder(), home.path / "Bilder") << "the folder xdg-user-dirs names";
    fs::remove(home.path / ".config" / "user-dirs.dirs");
    fs::create_directories(home.path / "Pictures");
    EXPECT_EQ(PicturesFolder(), home.path / "Pictures");

    // A headless run draws no frame: the failure is logged, and the attempt.
    world.ClearLog();
    console->doScreenie();
    EXPECT_EQ(world.CountLog(LogSeverity::Error, "Screenie failed"), 1);
    EXPECT_TRUE(world.LogContains("Screenie Attempted..."));
}

// Follows one throw from a touch on a button to three places: the log, the analytics calls and the
// console's lines.
TEST_F(LogConsoleTest, AForcedExceptionIsCaughtLoggedAndReportedAsANonFatalError) {
    SceneObject& services = world.Create("Firebase");
    services.AddComponent<FirebaseManager>();
    services.AddComponent<CrashReportRelay>();
    // Gives the services four steps to start before anything is thrown.
    world.Step(4);
    SceneObject& rootObject = world.Create("UI Root");
    UiRoot& root = rootObject.AddComponent<UiRoot>();
    SceneObject& buttonObject = world.Create("Force Exception", &rootObject.GetTransform());
    buttonObject.AddComponent<Sprite>().SetSize(200.0f, 80.0f);
    Button& button = buttonObject.AddComponent<Button>();
    ForceException& force = buttonObject.AddComponent<ForceException>();
    // Captures force by reference, which holds because both components sit on the same object.
    button.onClick.Add([&force] { force.ForceNonFatalException(); });
    world.Step();
    const Vector2 pixel = root.UiToScreen(buttonObject.GetComponent<Widget>()->UiPosition());
    world.Script().TouchDown(0, pixel);
    world.Step();
    world.Script().TouchUp(0, pixel);
    world.Step(3);
    EXPECT_EQ(world.CountLog(LogSeverity::Exception, ForceException::kMessage), 1);
    const auto reports = world.Analytics()->CallsOf("exception");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].name.find(ForceException::kMessage), std::string::npos) << reports[0].name;
    EXPECT_NE(console->LogData().back().VisibleString.find(ForceException::kMessage), std::string::npos);
    const Handle<SceneObject> alive(&buttonObject);
    world.Step();
    EXPECT_TRUE(alive) << "the game goes on";
    // The interface still answers: a second tap throws (and is caught) again.
    world.Script().TouchDown(0, pixel);
    world.Step();
    world.Script().TouchUp(0, pixel);
    world.Step(3);
    // The count is 2 because the log isn't cleared after the first throw.
    EXPECT_EQ(world.CountLog(LogSeverity::Exception, ForceException::kMessage), 2);
}

}  // namespace
}  // namespace tr::test
