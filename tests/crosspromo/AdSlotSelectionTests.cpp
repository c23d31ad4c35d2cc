/*
 * Checks which advert a slot offers and what a handler does with it, without a working download.
 * Rotation tests write a small catalogue into the manager's `advertData` and ask for letters or
 * adverts by file index, slot number and offset. Handler tests add scene objects and read the
 * outcome from a logging display, a recording reporter and a logging URL opener. Catalogue first,
 * then ready pictures, then activation or an event: a handler picks its picture only at those last
 * moments.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "crosspromo/CrossPromoTestKit.h"
#include "crosspromo/IAS_Handler.h"
#include "crosspromo/IAS_Manager.h"
#include "crosspromo/LoggingAdSlotDisplay.h"
#include "fixtures/TestWorld.h"
#include "platform/core/Prefs.h"
#include "platform/net/UrlOpener.h"
#include "platform/ui/UiTexture.h"

namespace tr {
namespace {

using test::MakeAd;
using test::OneSlot;

/// A manager whose download fails at once (refused URL), so tests own its catalogue.
class SlotTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::TestWorld::Install(reporter, IasReporter::SetCurrent);
        test::TestWorld::Install(device, IasDeviceInfo::SetCurrent);
        UrlOpener::SetCurrent(opener);
        SceneObject& object = world.Create("IAS_Manager");
        // The object stays inactive while it is configured, because activation starts the manager,
        // which must already have the refused URL by then.
        object.SetActive(false);
        manager = &object.AddComponent<IAS_Manager>();
        manager->jsonUrls = {"ftp://refused.invalid/ad/1.json"};
        object.SetActive(true);
    }

    /// Letters shown at offsets 0..count-1, '-' for the null character.
    std::string Walk(int slot, int count) {
        // `GetSlotChar` only reads, so a walk leaves the rotation where it was. Offset 0 is the
        // advert after `lastSlotId`: with adverts a to d and `lastSlotId` 0, four offsets give
        // "bcda".
        std::string letters;
        for (int offset = 0; offset < count; ++offset) {
            const char16_t c = manager->GetSlotChar(0, slot, offset);
            letters += c == u'\0' ? '-' : static_cast<char>(c);
        }
        return letters;
    }

    /// Marks every advert of slot 1 as having a loaded picture.
    void MarkPicturesReady() {
        // Needs a filled `advertData` and covers only the first slot of the first file. The image
        // takes the package name, so a display reveals which advert it shows.
        for (AdData& ad : manager->advertData[0].slotInts[0].advert) {
            auto image = std::make_shared<Image>(2, 2);
            image->name = ad.packageName;
            manager->advertTextures.push_back(image);
            ad.adTextureId = static_cast<int>(manager->advertTextures.size()) - 1;
            ad.isTextureReady = true;
            ad.lastUpdated = ad.newUpdateTime;
        }
    }

    std::shared_ptr<test::RecordingReporter> reporter = std::make_shared<test::RecordingReporter>();
    std::shared_ptr<test::FakeDevice> device = std::make_shared<test::FakeDevice>();
    std::shared_ptr<LoggingUrlOpener> opener = std::make_shared<LoggingUrlOpener>();
    // Declared after the three shared fakes, so it is destroyed before them and the scene can
    // still use them while shutting down.
    test::TestWorld world;
    IAS_Manager* manager = nullptr;
};

TEST_F(SlotTest, FourAdvertsRotateInOrder) {
    manager->advertData = OneSlot(
        1, {MakeAd('a', "com.g.a"), MakeAd('b', "com.g.b"), MakeAd('c', "com.g.c"), MakeAd('d', "com.g.d")});
    EXPECT_EQ(Walk(1, 4), "bcda");
    // One step moves `lastSlotId` from 0 to 1, so offset 0 now names index 2, which is c.
    manager->IncSlotChar(0, 1);
    EXPECT_EQ(manager->advertData[0].slotInts[0].lastSlotId, 1);
    EXPECT_EQ(Walk(1, 4), "cdab");
    manager->IncSlotChar(0, 1);
    manager->IncSlotChar(0, 1);
    manager->IncSlotChar(0, 1);
    EXPECT_EQ(Walk(1, 4), "bcda");  // a full turn
}

TEST_F(SlotTest, OwnGameInactiveAndDuplicatesAreSkipped) {
    // The optional `MakeAd` arguments set active, own game and installed, in this order. Each walk
    // starts at index 1. In "own game" b is skipped, so c comes first and the walk wraps to a. In
    // "duplicate package" b is taken, c is passed over as a repeat of com.g.x, and d and a follow.
    struct Case {
        const char* name;
        std::vector<AdData> adverts;
        const char* walk;
    } cases[] = {
        {"own game",
         {MakeAd('a', "com.g.a"), MakeAd('b', "com.quokka.torusrider", true, true), MakeAd('c', "com.g.c")},
         "ca"},
        {"inactive", {MakeAd('a', "com.g.a"), MakeAd('b', "com.g.b", false), MakeAd('c', "com.g.c")}, "ca"},
        {"duplicate package",
         {MakeAd('a', "com.g.a"), MakeAd('b', "com.g.x"), MakeAd('c', "com.g.x"), MakeAd('d', "com.g.d")},
         "bda"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager->advertData = OneSlot(1, c.adverts);
        const std::string walk = Walk(1, static_cast<int>(std::string(c.walk).size()));
        EXPECT_EQ(walk, c.walk);
        // Never the game itself, and one package at most once per walk.
        for (std::size_t i = 0; i < walk.size(); ++i) {
            const AdData* ad = manager->GetAdDataByChar(0, 1, static_cast<char16_t>(walk[i]));
            // Stops the test before the dereferences below. The inner loop relies on it too, since
            // its letters passed this check in earlier rounds.
            ASSERT_NE(ad, nullptr);
            EXPECT_FALSE(ad->isSelf);
            EXPECT_TRUE(ad->isActive);
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_NE(manager->GetAdDataByChar(0, 1, static_cast<char16_t>(walk[j]))->packageName,
                          ad->packageName);
        }
    }
}

TEST_F(SlotTest, InstalledGamesArePassedOverUntilTheSlotRunsOut) {
    manager->advertData = OneSlot(1, {MakeAd('a', "com.g.a", true, false, true), MakeAd('b', "com.g.b"),
                                      MakeAd('c', "com.g.c", true, false, true)});
    EXPECT_EQ(Walk(1, 1), "b");  // the one game not installed
    manager->advertData =
        OneSlot(1, {MakeAd('a', "com.g.a", true, false, true), MakeAd('b', "com.g.b", true, false, true),
                    MakeAd('c', "com.g.c", true, false, true)});
    // Two offsets must give two different adverts, so falling back to installed games still avoids
    // repeats.
    const std::string walk = Walk(1, 2);
    EXPECT_EQ(walk.find('-'), std::string::npos) << walk;  // all installed: shown anyway
    EXPECT_NE(walk[0], walk[1]);
}

TEST_F(SlotTest, OffsetBeyondTheUsableAdvertsGivesTheNullCharacter) {
    manager->advertData = OneSlot(1, {MakeAd('a', "com.g.a"), MakeAd('b', "com.g.b")});
    EXPECT_EQ(manager->GetUniqueUsableAdCount(0, 1), 2);
    EXPECT_EQ(manager->GetSlotChar(0, 1, 3), u'\0');
    EXPECT_EQ(manager->GetAdData(0, 1, 3), nullptr);
    EXPECT_EQ(IAS_Manager::GetAdURL(0, 1, 3), "");
    // Missing slots, files and empty slots answer nothing too.
    EXPECT_EQ(manager->GetSlotChar(0, 7, 0), u'\0');
    EXPECT_EQ(manager->GetSlotChar(3, 1, 0), u'\0');
    EXPECT_FALSE(IAS_Manager::IsAdReady(0, 7, 0));
    // Here the slot exists but holds no adverts, so there is no list to wrap around and even
    // offset 0 yields the null character.
    manager->advertData = OneSlot(1, {});
    EXPECT_EQ(manager->GetSlotChar(0, 1, 0), u'\0');
}

TEST_F(SlotTest, UsableCountIgnoresOwnGameInactiveAndRepeatsButCountsInstalled) {
    manager->advertData =
        OneSlot(1, {MakeAd('a', "com.g.a"), MakeAd('b', "com.g.a"), MakeAd('c', "com.g.c", false),
                    MakeAd('d', "me", true, true), MakeAd('e', "com.g.e", true, false, true)});
    // a and b share a package and count once, c is inactive, d is the game itself, and e counts
    // although it is installed: 1 + 1 = 2.
    EXPECT_EQ(manager->GetUniqueUsableAdCount(0, 1), 2);
    EXPECT_EQ(manager->GetUniqueUsableAdCount(0, 2), 0);
}

TEST_F(SlotTest, BlacklistedSlotIsNeverRotatedNorLoaded) {
    manager->advertData = OneSlot(1, {MakeAd('a', "com.g.a"), MakeAd('b', "com.g.b")});
    manager->blacklistedSlots = {1};
    manager->advancedLogging = true;
    // Taken before the refresh, so a loading routine still running after the ten frames would show
    // as a higher count.
    const std::size_t routines = world.GetEngine().Routines().Count();
    IAS_Manager::RefreshBanners(0, 1, false);
    world.Step(10);
    EXPECT_EQ(manager->advertData[0].slotInts[0].lastSlotId, 0);
    EXPECT_EQ(world.GetEngine().Routines().Count(), routines);
    EXPECT_FALSE(world.LogContains("Load tex for"));
}

TEST_F(SlotTest, RefreshOfAMissingSlotSaysSo) {
    manager->advertData = OneSlot(1, {MakeAd('a', "com.g.a")});
    manager->advancedLogging = true;
    IAS_Manager::RefreshBanners(0, 2, false);
    EXPECT_TRUE(world.LogContains("Refresh failed, blacklisted? Slot 2"));
}

TEST_F(SlotTest, ImpressionAndClickLabelsAndTheFortyCharacterCut) {
    const std::string name30(30, 'p');
    const std::string name45 = std::string(40, 'q') + "rrrrr";
    manager->bundleId = "com.quokka.torusrider.with.a.long.suffix";  // 40 characters: cut to 27
    // The second argument picks the ending of the label. With 27 characters of bundle id, the
    // longer ending "(backscreen)" gives 27 + 12 = 39 characters, which stays within 40.
    IAS_Manager::OnImpression(name30, false);
    IAS_Manager::OnImpression(name45, true);
    IAS_Manager::OnClick(name30, true);
    ASSERT_EQ(reporter->events.size(), 3u);
    EXPECT_EQ(reporter->events[0].category, "ias_impression");
    EXPECT_EQ(reporter->events[0].label, "com.quokka.torusrider.with.(main)");
    EXPECT_EQ(reporter->events[0].value, name30);
    EXPECT_EQ(reporter->events[1].label, "com.quokka.torusrider.with.(backscreen)");
    EXPECT_EQ(reporter->events[1].value, std::string(40, 'q'));
    EXPECT_EQ(reporter->events[2].category, "ias_click");
    EXPECT_EQ(reporter->events[2].label, "com.quokka.torusrider.with.(backscreen)");

    manager->logAdImpressions = false;
    manager->logAdClicks = false;
    IAS_Manager::OnImpression(name30, false);
    IAS_Manager::OnClick(name30, false);
    EXPECT_EQ(reporter->events.size(), 3u);
}

/// A handler with a logging display on its own object.
IAS_Handler& AddHandler(test::TestWorld& world, int offset, LoggingAdSlotDisplay** display = nullptr) {
    SceneObject& object = world.Create("Slot offset " + std::to_string(offset));
    // The display and `adOffset` must be in place before activation, because the handler looks for
    // its picture then and would otherwise use its default offset.
    object.SetActive(false);
    auto& shown = object.AddComponent<LoggingAdSlotDisplay>();
    auto& handler = object.AddComponent<IAS_Handler>();
    handler.adOffset = offset;
    object.SetActive(true);
    if (display) *display = &shown;
    return handler;
}

TEST_F(SlotTest, HandlerShowsTheReadyPictureOnceAndLogsOneImpressionPerShow) {
    manager->advertData =
        OneSlot(1, {MakeAd('a', "com.g.a"), MakeAd('b', "com.g.b"), MakeAd('c', "com.g.c")});
    LoggingAdSlotDisplay* main = nullptr;
    LoggingAdSlotDisplay* back = nullptr;
    // With `lastSlotId` 0 and three adverts, offset 0 means b and is reported as main; offset 1
    // means c and is reported as backscreen.
    IAS_Handler& mainHandler = AddHandler(world, 0, &main);
    IAS_Handler& backHandler = AddHandler(world, 1, &back);
    EXPECT_FALSE(mainHandler.isTextureAssigned);  // nothing ready yet
    EXPECT_TRUE(reporter->events.empty());

    MarkPicturesReady();
    // The handlers became active before the pictures were ready, so they need this event to look
    // again and log their impressions.
    IAS_Manager::OnIASImageDownloaded->Raise();
    ASSERT_NE(main->Shown(), nullptr);
    EXPECT_EQ(main->Shown()->name, "com.g.b");
    EXPECT_EQ(back->Shown()->name, "com.g.c");
    EXPECT_EQ(mainHandler.activePackageName, "com.g.b");
    ASSERT_EQ(reporter->events.size(), 2u);
    EXPECT_EQ(reporter->events[0].label, "com.quokka.torusrider(main)");
    EXPECT_EQ(reporter->events[1].label, "com.quokka.torusrider(backscreen)");

    // Further picture events keep what is shown; a rotation alone does not change it either.
    IAS_Manager::OnIASImageDownloaded->Raise();
    manager->IncSlotChar(0, 1);
    IAS_Manager::OnIASImageDownloaded->Raise();
    EXPECT_EQ(main->ShowCount(), 1);
    EXPECT_EQ(reporter->events.size(), 2u);

    // A forced refresh moves every handler to the slot's current choice.
    IAS_Manager::OnForceChangeWanted->Raise();
    // The rotation left `lastSlotId` at 1, so offset 0 gives c. Both handlers show anew, which
    // adds two impressions to the earlier two.
    EXPECT_EQ(main->Shown()->name, "com.g.c");
    EXPECT_EQ(reporter->events.size(), 4u);

    // Hidden and shown again: a new impression.
    backHandler.GetObject().SetActive(false);
    // Hiding clears the assignment, which lets the handler take and count a picture again once it
    // is shown.
    EXPECT_FALSE(backHandler.isTextureAssigned);
    backHandler.GetObject().SetActive(true);
    EXPECT_EQ(reporter->events.size(), 5u);
}

TEST_F(SlotTest, ClickOpensOnlySafeStoreLinks) {
    std::vector<AdData> adverts = {MakeAd('a', "com.g.a"), MakeAd('b', "com.g.b")};
    manager->advertData = OneSlot(1, adverts);
    MarkPicturesReady();
    LoggingAdSlotDisplay* display = nullptr;
    IAS_Handler& handler = AddHandler(world, 0, &display);
    ASSERT_TRUE(handler.isTextureAssigned);
    reporter->events.clear();

    handler.OnClick();
    EXPECT_EQ(opener->OpenCount(), 1);
    EXPECT_EQ(opener->LastUrl(), "https://store.example/details?id=com.g.b");
    ASSERT_EQ(reporter->events.size(), 1u);
    EXPECT_EQ(reporter->events[0].category, "ias_click");
    handler.OnControllerSelect();
    EXPECT_EQ(opener->OpenCount(), 2);

    struct Case {
        const char* name;
        std::string url;
    } hostile[] = {{"no link", ""},
                   {"script", "javascript:alert(document.cookie)"},
                   {"local file", "file:///etc/passwd"},
                   {"shell text", "https://x/\"; rm -rf ~ #"},
                   {"other app", "intent://x#Intent;end"}};
    // Overwriting `activeUrl` keeps the picture assigned, so the link alone decides. The "shell
    // text" case starts with https and is still refused, so the check looks beyond the scheme. A
    // refused link logs no click either.
    for (const Case& c : hostile) {
        SCOPED_TRACE(c.name);
        handler.activeUrl = c.url;
        handler.OnClick();
        EXPECT_EQ(opener->OpenCount(), 2);
        EXPECT_EQ(reporter->events.size(), 2u);
    }
}

TEST_F(SlotTest, HandlerPutsThePictureOnTheObjectsTextureWidget) {
    manager->advertData = OneSlot(1, {MakeAd('a', "com.g.a"), MakeAd('b', "com.g.b")});
    MarkPicturesReady();
    SceneObject& object = world.Create("Widget slot");
    object.SetActive(false);
    auto& texture = object.AddComponent<UiTexture>();
    auto& handler = object.AddComponent<IAS_Handler>();
    object.SetActive(true);
    // No display component was added here: the handler has to provide one that draws on the
    // `UiTexture` of its own object.
    ASSERT_NE(handler.Display(), nullptr);
    ASSERT_NE(texture.GetImage(), nullptr);
    EXPECT_EQ(texture.GetImage()->name, "com.g.b");
    EXPECT_TRUE(handler.isTextureAssigned);
}

TEST_F(SlotTest, HandlerWithoutADisplayShowsNothingAndIgnoresClicks) {
    manager->advertData = OneSlot(1, {MakeAd('a', "com.g.a"), MakeAd('b', "com.g.b")});
    MarkPicturesReady();
    SceneObject& object = world.Create("Bare slot");
    auto& handler = object.AddComponent<IAS_Handler>();
    EXPECT_FALSE(handler.isTextureAssigned);
    // The link is set by hand, so the missing picture is the only reason left for the click to do
    // nothing.
    handler.activeUrl = "https://store.example/details?id=com.g.b";
    handler.OnClick();
    EXPECT_EQ(opener->OpenCount(), 0);
    EXPECT_TRUE(reporter->events.empty());
}

TEST_F(SlotTest, SecondManagerRemovesItself) {
    SceneObject& other = world.Create("Second manager");
    // The component meets the existing instance straight away. It is only marked for destruction
    // at this point, so the reference can still be read.
    auto& second = other.AddComponent<IAS_Manager>();
    EXPECT_EQ(IAS_Manager::Instance.Get(), manager);
    EXPECT_TRUE(second.IsDestroying());
}

TEST_F(SlotTest, InstalledPackagesAreReadAndCountedOncePerInstallation) {
    // The lists are comma-separated, here with a capital, a space and a trailing comma. The result
    // is lower case, trimmed and without empty entries.
    device->lists["com.quokka."] = "com.quokka.Bike, com.quokka.cars,";
    device->lists["com.saffrongames."] = "com.saffrongames.golf,";
    // With the stored mark gone the counts are due: the first call reports them and the second
    // adds nothing.
    Prefs::DeleteKey(IAS_Manager::kGamesLoggedKey);
    manager->UpdateInstalledPackages();
    EXPECT_EQ(manager->installedApps,
              (std::vector<std::string>{"com.quokka.bike", "com.quokka.cars", "com.saffrongames.golf"}));
    EXPECT_TRUE(manager->IsPackageInstalled("COM.QUOKKA.BIKE.pro"));
    EXPECT_FALSE(manager->IsPackageInstalled("com.quokka.boat"));
    ASSERT_EQ(reporter->properties.size(), 2u);
    EXPECT_EQ(reporter->properties[0], (std::pair<std::string, std::string>{"quokka_games_installed", "2"}));
    EXPECT_EQ(reporter->properties[1], (std::pair<std::string, std::string>{"saffron_games_installed", "1"}));
    manager->UpdateInstalledPackages();
    EXPECT_EQ(reporter->properties.size(), 2u);

    // A first list shorter than three characters is ignored.
    device->lists["com.quokka."] = "x,";
    device->lists["com.saffrongames."] = "";
    // "x," has two characters and is dropped whole. The new result replaces the old list, so the
    // three earlier names go too.
    manager->UpdateInstalledPackages();
    EXPECT_TRUE(manager->installedApps.empty());
}

TEST_F(SlotTest, CacheIsSaved200FramesAfterTheLastChangeAndAtPause) {
    world.Step(5);  // start-up work done (its download is refused at once)
    manager->advertData = OneSlot(1, {MakeAd('a', "com.g.a")});
    // The second request comes 100 frames after this one and restarts the count, so the write
    // falls on frame 100 + 200 = 300, not on 200.
    manager->SaveIASData(false);
    world.Step(100);
    manager->SaveIASData(false);  // a later change restarts the count
    world.Step(199);
    EXPECT_FALSE(Prefs::HasKey(IAS_Manager::kCacheKey));
    world.Step(1);
    ASSERT_TRUE(Prefs::HasKey(IAS_Manager::kCacheKey));
    EXPECT_EQ(manager->framesUntilIASSave, -1);
    const auto decoded = manager->DecodeIASData(Prefs::GetString(IAS_Manager::kCacheKey));
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_EQ(decoded[0].slotInts[0].advert[0].packageName, "com.g.a");

    // Deleting the key reveals a new write. Pausing writes although no delayed save is pending, a
    // repeated pause notice does not, and a resume arms it again.
    Prefs::DeleteKey(IAS_Manager::kCacheKey);
    world.GetEngine().NotifyPause(true);
    EXPECT_TRUE(Prefs::HasKey(IAS_Manager::kCacheKey));
    Prefs::DeleteKey(IAS_Manager::kCacheKey);
    world.GetEngine().NotifyPause(true);  // once per pause
    EXPECT_FALSE(Prefs::HasKey(IAS_Manager::kCacheKey));
    world.GetEngine().NotifyPause(false);
    world.GetEngine().NotifyPause(true);
    EXPECT_TRUE(Prefs::HasKey(IAS_Manager::kCacheKey));
}

TEST(IasUrls, EveryPlainHttpPrefixBecomesHttps) {
    EXPECT_EQ(IAS_Manager::ConvertToSecureProtocol("http://a/x?u=http://b"), "https://a/x?u=https://b");
    EXPECT_EQ(IAS_Manager::ConvertToSecureProtocol("HTTP://a"), "https://a");
    EXPECT_EQ(IAS_Manager::ConvertToSecureProtocol("https://a"), "https://a");
    EXPECT_EQ(IAS_Manager::ConvertToSecureProtocol("market://details?id=x"), "market://details?id=x");
}

}  // namespace
}  // namespace tr
