// Sharing on the desktop: the text to the clipboard, the icon to the data folder, a toast.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "fixtures/TempFolder.h"
#include "platform/core/Clipboard.h"
#include "platform/core/DataPaths.h"
#include "platform/render/PngFile.h"
#include "platform/sdk/SdkServices.h"
#include "services/RecordingNativeHelper.h"
#include "services/ServiceTest.h"
#include "services/ShareManager.h"
#include "services/ShareSheet.h"

namespace tr::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

/// A 4 × 2 picture: red on the bottom row, blue on the top one.
Image SmallIcon() {
    // The two rows differ in colour, so a picture written or read upside down compares unequal.
    // Row 0 is the bottom one.
    Image icon(4, 2);
    for (int x = 0; x < 4; ++x) {
        std::uint8_t* bottom = icon.At(x, 0);
        bottom[0] = 255, bottom[3] = 255;
        std::uint8_t* top = icon.At(x, 1);
        top[2] = 255, top[3] = 255;
    }
    return icon;
}

// Gives each test its own data folder, a native helper that records calls, and a running
// ShareManager that is ready for requests.
class ShareManagerTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        // The data folder is static state that outlives one test, so the old value is kept for
        // TearDown to put back.
        previousDataDir = DataPaths::DataDir();
        ASSERT_TRUE(DataPaths::SetDataDir(folder.path));
        native = std::make_shared<RecordingNativeHelper>();
        SdkServices::SetNative(native);
        // A marker: a test that still reads "before" knows that no share has reached the clipboard
        // yet.
        Clipboard::SetText("before");
        SceneObject& object = world->Create("ShareManager");
        // The object stays inactive while the component is added, so appIcon is already set when
        // the component first becomes active.
        object.SetActive(false);
        share = &object.AddComponent<ShareManager>();
        share->appIcon = [] { return SmallIcon(); };
        object.SetActive(true);
        world->Step();
    }
    void TearDown() override {
        // TearDown runs before the fixture's members are destroyed, so the setting stops pointing
        // at folder.path while the folder object still exists.
        DataPaths::SetDataDir(previousDataDir);
        Clipboard::SetCurrent(nullptr);
        ServiceTest::TearDown();
    }

    /// The toasts shown so far.
    std::vector<std::string> Toasts() const {
        std::vector<std::string> toasts;
        // A match at position 0 is required, so a call that merely has "Show(" inside its
        // arguments is not counted.
        for (const std::string& call : native->calls)
            if (call.rfind("Show(", 0) == 0) toasts.push_back(call);
        return toasts;
    }

    TempFolder folder{"share-manager"};
    fs::path previousDataDir;
    std::shared_ptr<RecordingNativeHelper> native;
    ShareManager* share = nullptr;
};

// The request takes three frames: the first compresses the icon, the second writes the file, the
// third shares text and path. The clipboard is checked after each to pin that order.
TEST_F(ShareManagerTest, TheIconIsWrittenAFrameAfterTheRequestAndSharedAFrameLater) {
    ASSERT_EQ(ShareSheet::Current(), share);
    const fs::path icon = folder.path / ShareManager::kIconFileName;
    // The temporary stream closes at the end of this statement, so the old file is complete on
    // disk before the request is made.
    std::ofstream(icon) << "an older icon";
    share->SharePrompt("Ride with me!", "Torus Rider", true, true);
    EXPECT_TRUE(share->isShareScheduled);
    world->Step();  // compressed; written a frame later
    EXPECT_EQ(Clipboard::GetText(), "before");
    world->Step();
    Image written;
    std::string error;
    ASSERT_TRUE(PngFile::Read(icon.string(), written, &error)) << error;
    EXPECT_EQ(written.pixels, SmallIcon().pixels) << "the whole icon, the right way up, over the old file";
    EXPECT_EQ(Clipboard::GetText(), "before") << "shared one frame after the write";
    world->Step();
    EXPECT_EQ(Clipboard::GetText(), "Ride with me!");
    ASSERT_EQ(Toasts().size(), 1u);
    EXPECT_THAT(Toasts()[0], HasSubstr("clipboard"));
    EXPECT_THAT(Toasts()[0], HasSubstr(icon.string()));
    // Three more frames are as long as a whole request takes, so a repeated share would show up
    // here.
    world->Step(3);
    EXPECT_EQ(Toasts().size(), 1u) << "one request, one share";
}

// Without an icon one frame is enough. The clipboard alone could not prove the point, since a
// second share would overwrite the first; the single toast does.
TEST_F(ShareManagerTest, TwoRequestsInOneFrameShareOnlyTheSecond) {
    share->SharePrompt("first", "one", false, false);
    share->SharePrompt("second", "two", false, false);
    world->Step();
    EXPECT_EQ(Clipboard::GetText(), "second");
    EXPECT_EQ(Toasts().size(), 1u);
    EXPECT_THAT(Toasts()[0], Not(HasSubstr(ShareManager::kIconFileName))) << "no icon was asked for";
    EXPECT_FALSE(fs::exists(folder.path / ShareManager::kIconFileName));
}

// Whatever goes wrong with the icon, the text is still shared, alone.
TEST_F(ShareManagerTest, WithoutAnIconTheTextIsSharedAlone) {
    struct Row {
        const char* why;
        std::function<void()> breakIt;
        const char* logged;
    };
    // The breakages are not undone and add up from row to row. The first needs a working appIcon
    // to get as far as the file, so it must come before the rows that replace appIcon.
    const Row rows[] = {
        {"the cache file cannot be written",
         [this] { fs::create_directory(folder.path / ShareManager::kIconFileName); },
         "The share icon was not saved"},
        {"the icon cannot be drawn", [this] { share->appIcon = [] { return Image(); }; },
         "Failed to get app icon! the picture is empty"},
        {"the scene gave no icon", [this] { share->appIcon = nullptr; }, "Failed to get app icon! "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        row.breakIt();
        // Toasts and log lines of the row before would otherwise satisfy or spoil the checks
        // below.
        native->calls.clear();
        world->ClearLog();
        // The row's name doubles as the message, so text left on the clipboard by an earlier row
        // cannot pass for this one.
        share->SharePrompt(row.why, "subject", true, true);
        world->Step(3);
        EXPECT_EQ(Clipboard::GetText(), row.why);
        ASSERT_EQ(Toasts().size(), 1u);
        EXPECT_THAT(Toasts()[0], Not(HasSubstr(ShareManager::kIconFileName)));
        EXPECT_TRUE(world->LogContains(row.logged));
    }
}

TEST_F(ShareManagerTest, AMessageTheClipboardRefusesIsNotSharedAndSaysWhy) {
    // Each 'x' is one byte, so this text is exactly one byte over the limit.
    share->SharePrompt(std::string(Clipboard::kMaxTextBytes + 1, 'x'), "subject", false, false);
    world->Step();
    EXPECT_EQ(Clipboard::GetText(), "before");
    EXPECT_TRUE(Toasts().empty());
    EXPECT_TRUE(world->LogContains("Failed to share! "));
}

}  // namespace
}  // namespace tr::test
