// Whole runs of the catalogue manager against a local HTTPS server: download, cache, pictures,
// the next run from the cache, and hostile catalogues.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "crosspromo/CrossPromoScene.h"
#include "crosspromo/CrossPromoTestKit.h"
#include "crosspromo/IAS_Handler.h"
#include "crosspromo/IAS_Manager.h"
#include "crosspromo/IasCacheCodec.h"
#include "crosspromo/LoggingAdSlotDisplay.h"
#include "fixtures/HttpsTestServer.h"
#include "fixtures/TestPictures.h"
#include "fixtures/TestWorld.h"
#include "platform/core/DataPaths.h"
#include "platform/core/Prefs.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpClient.h"
#include "platform/net/UrlOpener.h"

namespace tr {
namespace {

namespace fs = std::filesystem;

// One advert of a served catalogue. Tests fill it by position, so the field order must stay. The
// slot id joins slot number and letter: "1a" is advert a of slot 1.
struct Entry {
    std::string slotid;
    std::string package;
    std::string picture;  // path on the server
    std::int64_t updatetime = 1;
    bool active = true;
    std::string adurl;   // default: a store link for `package`
    std::string imgurl;  // default: the server's URL of `picture`
};

std::string ReadFile(const fs::path& path) {
    // Binary mode keeps the bytes exact for comparison with the served pictures. A missing file
    // reads as an empty string, so such a comparison fails instead of throwing.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// One run of the game: a fresh engine with the manager and a handler per preloaded slot place.
/// Runs follow each other on the same device: the settings, the stored preferences (the cache)
/// and the installed stand-ins stay from one run to the next.
class GameRun {
public:
    // `configure` runs while the object is inactive, so its changes are in place when activation
    // starts the manager. The handlers come after the manager and find its instance already set.
    explicit GameRun(const std::function<void(IAS_Manager&)>& configure = {}, std::uint64_t seed = 1)
        : world_(Options(seed)) {
        SceneObject& object = world_.Create("IAS_Manager");
        object.SetActive(false);
        manager = &object.AddComponent<IAS_Manager>();
        if (configure) configure(*manager);
        object.SetActive(true);
        // The order fixes the indexes that tests use: 0 to 2 are the three places of slot 1, and 3
        // is slot 2. `displays` and `handlers` run in parallel.
        for (auto [slot, offset] : {std::pair{1, 0}, {1, 1}, {1, 2}, {2, 0}}) {
            SceneObject& place = world_.Create("Slot " + std::to_string(slot) + "/" + std::to_string(offset));
            place.SetActive(false);
            displays.push_back(&place.AddComponent<LoggingAdSlotDisplay>());
            auto& handler = place.AddComponent<IAS_Handler>();
            handler.adTypeId = slot;
            handler.adOffset = offset;
            handlers.push_back(&handler);
            place.SetActive(true);
        }
    }

    /// Steps frames (giving the network threads real time) until `done` holds; false at the cap.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 20000) {
        // Downloads run on real threads while frames are simulated, so each frame also waits. The
        // cap of 20000 frames at 0.5 ms or more allows at least 10 seconds. `done` is first asked
        // after one frame.
        for (int i = 0; i < maxFrames; ++i) {
            world_.Step(1);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return false;
    }
    void StepFrames(int frames) {
        // Meant for checks that something does not happen: there is no condition to wait for, and
        // 300 frames give the threads at least 60 ms to produce an unwanted second effect.
        for (int i = 0; i < frames; ++i) {
            world_.Step(1);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    /// Every active advert that is not the game itself has its picture.
    bool AllPicturesReady() const {
        // Without this the loops would find nothing unready and report success before a catalogue
        // has arrived.
        if (manager->advertData.empty()) return false;
        // An advert with an empty `fileName` has no picture to wait for, as when its picture was
        // refused. `isDownloading` counts as unready because an advert can still have its old
        // picture while the new one is on its way.
        for (const auto& file : manager->advertData)
            for (const auto& slot : file.slotInts)
                for (const auto& ad : slot.advert)
                    if (ad.isActive && !ad.isSelf && !ad.fileName.empty() &&
                        (!ad.isTextureReady || ad.isDownloading))
                        return false;
        return true;
    }
    bool AllSlotsShown() const {
        for (const auto* display : displays)
            if (!display->Shown()) return false;
        return true;
    }

    test::TestWorld& World() { return world_; }

    IAS_Manager* manager = nullptr;
    std::vector<LoggingAdSlotDisplay*> displays;
    std::vector<IAS_Handler*> handlers;

private:
    // Static, as it is called while the members are still being constructed. `keepSharedState`
    // lets the settings and stored preferences of the previous run survive the new world.
    static test::TestWorld::Options Options(std::uint64_t seed) {
        test::TestWorld::Options options;
        options.seed = seed;
        options.keepSharedState = true;
        return options;
    }
    // Destroying the world is the game's quit, which stores the cache. A test therefore ends a run
    // by closing the scope it lives in.
    test::TestWorld world_;
};

class CatalogueRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs keep shared state on purpose, so leftovers of another test have to go here, before
        // the settings below are written.
        test::TestWorld::ResetSharedState();
        // Process id and test name keep parallel test processes apart. The data folder is nested
        // one level down, so a test can look at its parent for files written outside it.
        dataDir =
            fs::temp_directory_path() / ("tr-ias-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dataDir);
        fs::create_directories(dataDir / "data");
        dataDir /= "data";
        ASSERT_TRUE(DataPaths::SetDataDir(dataDir));
        Settings::SetString(IAS_Manager::kCatalogueUrlSetting, server.BaseUrl());
        Settings::SetString(HttpClient::kCaFileSetting, server.CaFile());
        test::TestWorld::Install(reporter, IasReporter::SetCurrent);
        test::TestWorld::Install(device, IasDeviceInfo::SetCurrent);
        UrlOpener::SetCurrent(opener);

        // All four differ in size and thus in bytes, so a picture saved under the wrong name shows
        // up in a comparison. The width of 3 identifies the tall one on a display.
        alphaPng = test::TestPng(4, 4);
        betaPng = test::TestPng(8, 2);
        gammaJpg = test::EncodeJpeg(test::CornerPixels(16, 16));
        tallPng = test::TestPng(3, 9);
        server.Serve("/uploads/adverts/alpha.png", alphaPng, "image/png");
        server.Serve("/uploads/adverts/beta.png", betaPng, "image/png");
        server.Serve("/uploads/adverts/gamma.jpg", gammaJpg, "image/jpeg");
        server.Serve("/uploads/adverts/tall.png", tallPng, "image/png");
    }
    void TearDown() override {
        test::TestWorld::ResetSharedState();
        std::error_code ignored;
        fs::remove_all(dataDir.parent_path(), ignored);
    }

    std::vector<Entry> StandardEntries() const {
        return {{"1a", "com.quokka.alpha", "/uploads/adverts/alpha.png"},
                {"1b", "com.quokka.beta", "/uploads/adverts/beta.png"},
                {"1c", "com.saffrongames.gamma", "/uploads/adverts/gamma.jpg"},
                {"2a", "com.quokka.tall", "/uploads/adverts/tall.png"}};
    }

    // The package has no field of its own: it appears only as the id in the default link, so the
    // manager must take it from there and stop at "&hl=en". The "?v=1" on the picture link must
    // likewise stay out of the file name, as in IAS_1a.png.
    std::string CatalogueJson(const std::vector<Entry>& entries) const {
        nlohmann::json slots = nlohmann::json::array();
        for (const Entry& e : entries) {
            slots.push_back(
                {{"slotid", e.slotid},
                 {"updatetime", e.updatetime},
                 {"active", e.active},
                 {"adurl",
                  e.adurl.empty() ? "https://store.example/details?id=" + e.package + "&hl=en" : e.adurl},
                 {"imgurl", e.imgurl.empty() ? server.BaseUrl() + e.picture + "?v=1" : e.imgurl}});
        }
        return nlohmann::json{{"slots", slots}, {"containers", nlohmann::json::array()}}.dump();
    }
    void ServeCatalogue(const std::vector<Entry>& entries, const std::string& path = "/ad/1.json") {
        server.Serve(path, CatalogueJson(entries), "application/json");
    }

    /// A first run that downloads the standard catalogue and all its pictures.
    void FirstGoodRun() {
        ServeCatalogue(StandardEntries());
        // The run is local, so leaving the function quits it and stores the cache that the next
        // run starts from.
        GameRun run;
        ASSERT_TRUE(run.StepUntil([&] { return run.AllPicturesReady() && run.AllSlotsShown(); }));
    }

    // Gives slot number, letter and package in catalogue order, such as "1a=com.quokka.alpha", so
    // one comparison covers content, order and missing or additional adverts.
    std::vector<std::string> PackageNames(const IAS_Manager& manager) const {
        std::vector<std::string> names;
        for (const auto& file : manager.advertData)
            for (const auto& slot : file.slotInts)
                for (const auto& ad : slot.advert)
                    names.push_back(std::to_string(slot.slotInt) + static_cast<char>(ad.slotChar) + "=" +
                                    ad.packageName);
        return names;
    }

    test::HttpsTestServer server;
    fs::path dataDir;
    std::shared_ptr<test::RecordingReporter> reporter = std::make_shared<test::RecordingReporter>();
    std::shared_ptr<test::FakeDevice> device = std::make_shared<test::FakeDevice>();
    std::shared_ptr<LoggingUrlOpener> opener = std::make_shared<LoggingUrlOpener>();
    std::string alphaPng, betaPng, gammaJpg, tallPng;
};

TEST_F(CatalogueRunTest, OfflineFirstRunLeavesSlotsEmptyAndReportsOnce) {
    // Replaces the address set by the fixture with a local port where no server is expected, so
    // the download fails without leaving the machine.
    Settings::SetString(IAS_Manager::kCatalogueUrlSetting, "https://127.0.0.1:1");
    GameRun run;
    ASSERT_TRUE(run.StepUntil([&] { return reporter->CountErrors("IAS JSON download error - ") > 0; }));
    run.StepFrames(300);
    EXPECT_EQ(reporter->CountErrors("IAS JSON download error - "), 1);
    EXPECT_EQ(reporter->errors.size(), 1u) << reporter->errors.back();
    EXPECT_TRUE(run.manager->advertData.empty());
    for (const auto* display : run.displays)
        EXPECT_EQ(display->Shown(), nullptr);
    EXPECT_TRUE(
        run.World().LogContains("IAS Init [25] com.quokka.torusrider (9.9) - ImpLog[PASS] ClkLog[PASS]"));
}

TEST_F(CatalogueRunTest, GoodCatalogueIsCachedAndTheNextRunUsesTheFiles) {
    ServeCatalogue(StandardEntries());
    {
        // The inner scope ends this run before the cache key is checked, since quitting is what
        // writes it.
        GameRun run;
        ASSERT_TRUE(run.StepUntil([&] { return run.AllPicturesReady() && run.AllSlotsShown(); }));
        EXPECT_EQ(ReadFile(dataDir / "IAS_1a.png"), alphaPng);
        EXPECT_EQ(ReadFile(dataDir / "IAS_1b.png"), betaPng);
        EXPECT_EQ(ReadFile(dataDir / "IAS_1c.jpg"), gammaJpg);
        EXPECT_EQ(ReadFile(dataDir / "IAS_2a.png"), tallPng);
        EXPECT_EQ(run.displays[3]->Shown()->width, 3);  // the tall slot shows the tall picture
        EXPECT_EQ(run.manager->advertData[0].slotInts.size(), 2u);
        EXPECT_TRUE(reporter->errors.empty()) << reporter->errors.front();
    }
    EXPECT_TRUE(Prefs::HasKey(IAS_Manager::kCacheKey));  // saved when the run quit
    for (const char* picture : {"/uploads/adverts/alpha.png", "/uploads/adverts/beta.png",
                                "/uploads/adverts/gamma.jpg", "/uploads/adverts/tall.png"})
        EXPECT_EQ(server.Hits(picture), 1) << picture;

    // Next run: the server has no catalogue now, yet the cached one is in use at once and its
    // pictures come from the files.
    server.Remove("/ad/1.json");
    // Pictures and slots have to become ready from stored data alone; hit counts still at 1 show
    // that no picture was requested a second time.
    GameRun second;
    ASSERT_TRUE(second.StepUntil([&] { return second.AllPicturesReady() && second.AllSlotsShown(); }));
    // Pictures read from disk are named after their file, hence the prefix. `rfind` limited to
    // position 0 is a starts-with test.
    EXPECT_EQ(second.displays[0]->Shown()->name.rfind("IAS_", 0), 0u);
    for (const char* picture : {"/uploads/adverts/alpha.png", "/uploads/adverts/beta.png",
                                "/uploads/adverts/gamma.jpg", "/uploads/adverts/tall.png"})
        EXPECT_EQ(server.Hits(picture), 1) << picture;
    second.StepUntil([&] { return reporter->CountErrors("IAS JSON download error - HTTP status 404") > 0; });
    EXPECT_EQ(reporter->CountErrors("IAS JSON download error - HTTP status 404"), 1);
}

TEST_F(CatalogueRunTest, LargerUpdateTimeDownloadsThePictureAgainAndOverwritesItsFile) {
    FirstGoodRun();
    auto entries = StandardEntries();
    // The cache holds time 1 for this advert, so 2 makes its picture outdated, while the other
    // three stay at 1.
    entries[0].updatetime = 2;
    const std::string newAlpha = test::TestPng(6, 6);
    server.Serve("/uploads/adverts/alpha.png", newAlpha, "image/png");
    ServeCatalogue(entries);
    GameRun run;
    // The hit count is part of the condition because the cached pictures alone could satisfy
    // `AllPicturesReady` before the new catalogue arrives.
    ASSERT_TRUE(run.StepUntil(
        [&] { return server.Hits("/uploads/adverts/alpha.png") == 2 && run.AllPicturesReady(); }));
    EXPECT_EQ(ReadFile(dataDir / "IAS_1a.png"), newAlpha);
    EXPECT_EQ(server.Hits("/uploads/adverts/beta.png"), 1);  // unchanged pictures stay
    EXPECT_FALSE(fs::exists(dataDir / "IAS_1a.png.part"));
}

TEST_F(CatalogueRunTest, DeletedPictureFileIsReportedOnceAndDownloadedAgain) {
    FirstGoodRun();
    // The cache still lists this picture as stored, so the manager notices the gap only when it
    // turns to the file.
    fs::remove(dataDir / "IAS_1b.png");
    GameRun run;
    ASSERT_TRUE(run.StepUntil(
        [&] { return server.Hits("/uploads/adverts/beta.png") == 2 && run.AllPicturesReady(); }));
    run.StepFrames(300);
    EXPECT_EQ(reporter->CountErrors("IAS saved cached image missing!"), 1);
    EXPECT_EQ(server.Hits("/uploads/adverts/beta.png"), 2);
    EXPECT_EQ(ReadFile(dataDir / "IAS_1b.png"), betaPng);
}

TEST_F(CatalogueRunTest, TwoLetterSlotIdDiscardsTheWholeCatalogueAndKeepsThePreviousOne) {
    FirstGoodRun();
    auto entries = StandardEntries();
    entries[0].package = "com.quokka.replaced";
    // "1ab" has two letters after the number, and this one id rejects all five entries. The
    // renamed first advert, ahead of it, would reveal a catalogue taken over in part.
    entries.push_back({"1ab", "com.quokka.extra", "/uploads/adverts/alpha.png"});
    ServeCatalogue(entries);
    GameRun run;
    ASSERT_TRUE(run.StepUntil(
        [&] { return reporter->CountErrors("IAS failed to parse slot char from '1ab'") == 1; }));
    run.StepFrames(30);
    const std::vector<std::string> expected = {"1a=com.quokka.alpha", "1b=com.quokka.beta",
                                               "1c=com.saffrongames.gamma", "2a=com.quokka.tall"};
    EXPECT_EQ(PackageNames(*run.manager), expected);
}

TEST_F(CatalogueRunTest, PlainHttpUrlsAreRequestedOverHttps) {
    // The server speaks HTTPS, so a counted hit shows that the plain address was converted before
    // the request.
    const std::string plainBase = "http://127.0.0.1:" + std::to_string(server.Port());
    Settings::SetString(IAS_Manager::kCatalogueUrlSetting, plainBase);
    auto entries = StandardEntries();
    for (Entry& e : entries) {
        e.imgurl = plainBase + e.picture;
        e.adurl = "http://store.example/details?id=" + e.package;
    }
    ServeCatalogue(entries);
    GameRun run;
    ASSERT_TRUE(run.StepUntil([&] { return run.AllPicturesReady() && run.AllSlotsShown(); }));
    EXPECT_EQ(server.Hits("/ad/1.json"), 1);
    EXPECT_EQ(server.Hits("/uploads/adverts/alpha.png"), 1);
    for (const auto& ad : run.manager->advertData[0].slotInts[0].advert) {
        EXPECT_EQ(ad.imgUrl.rfind("https://", 0), 0u) << ad.imgUrl;
        EXPECT_EQ(ad.adUrl.rfind("https://", 0), 0u) << ad.adUrl;
    }
    run.handlers[0]->OnClick();
    EXPECT_EQ(opener->LastUrl().rfind("https://store.example/", 0), 0u);
}

TEST_F(CatalogueRunTest, TvPlatformAsksForTheTvCatalogue) {
    ServeCatalogue(StandardEntries(), "/ad/6.json");
    // The platform is set through `configure`, before the manager starts and chooses its catalogue
    // address; file 6 is then requested instead of file 1.
    GameRun run([](IAS_Manager& manager) { manager.platform = IasPlatform::TV; });
    ASSERT_TRUE(run.StepUntil([&] { return run.AllPicturesReady(); }));
    EXPECT_EQ(server.Hits("/ad/6.json"), 1);
    EXPECT_EQ(server.Hits("/ad/1.json"), 0);
}

TEST_F(CatalogueRunTest, InstalledGameCountsAreReportedOnlyOnTheFirstRun) {
    // A trailing comma ends the list and adds no game: two names and one name are reported as "2"
    // and "1".
    device->lists["com.quokka."] = "com.quokka.alpha,com.quokka.other,";
    device->lists["com.saffrongames."] = "com.saffrongames.gamma,";
    FirstGoodRun();
    ASSERT_EQ(reporter->properties.size(), 2u);
    EXPECT_EQ(reporter->properties[0].second, "2");
    EXPECT_EQ(reporter->properties[1].second, "1");
    // The mark that the counts were sent lives in the stored preferences, so a second run adds no
    // properties.
    GameRun run;
    ASSERT_TRUE(run.StepUntil([&] { return run.AllPicturesReady(); }));
    EXPECT_EQ(reporter->properties.size(), 2u);
    // Installed games are passed over: the main place shows the one that is not installed.
    ASSERT_TRUE(run.StepUntil([&] { return run.displays[0]->Shown() != nullptr; }));
    // alpha and gamma are installed, which leaves beta as the choice for offset 0 whatever the
    // rotation position is.
    EXPECT_EQ(run.handlers[0]->activePackageName, "com.quokka.beta");
}

TEST_F(CatalogueRunTest, NewSlotNumberGivesRandomRotationPositions) {
    // Inactive adverts: no pictures, only rotation.
    std::vector<Entry> slotOne;
    for (char c = 'a'; c <= 'e'; ++c)
        slotOne.push_back(
            {std::string("1") + c, std::string("com.quokka.") + c, "/uploads/adverts/alpha.png", 1, false});
    ServeCatalogue(slotOne);
    {
        GameRun run;
        ASSERT_TRUE(run.StepUntil([&] { return !run.manager->advertData.empty(); }));
    }
    // The finished first run left its cache behind; its `lastSlotId` is the starting point for the
    // runs below.
    const std::string cache = Prefs::GetString(IAS_Manager::kCacheKey);
    ASSERT_FALSE(cache.empty());
    std::vector<AdJsonFileData> cached;
    std::string message;
    ASSERT_EQ(IasCacheCodec::Decode(cache, cached, message), IasCacheCodec::Result::Ok);
    const int cachedPosition = cached[0].slotInts[0].lastSlotId;

    auto finalPositions = [&](const std::vector<Entry>& entries, std::uint64_t seed) {
        // Each run starts from the same saved cache; otherwise the rotation of one run would carry
        // into the next.
        Prefs::SetString(IAS_Manager::kCacheKey, cache);
        ServeCatalogue(entries);
        const int hitsBefore = server.Hits("/ad/1.json");
        GameRun run({}, seed);
        // For the unchanged catalogue the cache already gives one slot, so only the hit shows that
        // the download took place. With a second slot number there are 5 + 3 = 8 entries, and two
        // slots are expected.
        EXPECT_TRUE(run.StepUntil([&] {
            return server.Hits("/ad/1.json") > hitsBefore &&
                   run.manager->advertData[0].slotInts.size() == (entries.size() > 5 ? 2u : 1u);
        }));
        // A hit shows only that the request reached the server. These frames let the manager work
        // through the answer and apply it before the positions are read.
        run.StepFrames(entries.size() + 20);
        std::vector<int> positions;
        for (const auto& slot : run.manager->advertData[0].slotInts)
            positions.push_back(slot.lastSlotId);
        return positions;
    };

    // Same slots: the rotation position carries over (one rotation at start from the cache).
    for (std::uint64_t seed : {1, 2, 3})
        EXPECT_EQ(finalPositions(slotOne, seed), (std::vector<int>{(cachedPosition + 1) % 5}));

    // A new slot number: every slot of the file gets a random position (then one rotation).
    auto withSlotTwo = slotOne;
    for (char c = 'a'; c <= 'c'; ++c)
        withSlotTwo.push_back(
            {std::string("2") + c, std::string("com.quokka.t") + c, "/uploads/adverts/tall.png", 1, false});
    std::set<int> seen;
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        const auto positions = finalPositions(withSlotTwo, seed);
        ASSERT_EQ(positions.size(), 2u);
        seen.insert(positions[0]);
        // The random start stays below the last index, so the one rotation never wraps to 0: at
        // most 3 + 1 = 4 with five adverts, and 1 + 1 = 2 with three.
        EXPECT_GE(positions[0], 1);  // random in [0, 4), then rotated by one
        EXPECT_LE(positions[0], 4);
        EXPECT_GE(positions[1], 1);  // random in [0, 2), then rotated by one
        EXPECT_LE(positions[1], 2);
    }
    EXPECT_GT(seen.size(), 1u);
}

TEST_F(CatalogueRunTest, HostileCatalogueNeverNamesAFileOutsideTheDataFolderNorOpensUnsafeLinks) {
    const fs::path outside = dataDir.parent_path();
    // The first three must lose their pictures: a path in the slot id, an extension that is no
    // picture, and a picture path that climbs out of its folder. The slot id "../1a" does not
    // reject the whole catalogue, as the last two pictures still arrive.
    std::vector<Entry> entries = {
        {"../1a", "com.quokka.up", "/uploads/adverts/alpha.png"},
        {"1b", "com.quokka.exe", "/uploads/adverts/x.exe"},
        {"1c", "com.quokka.tricky", "/uploads/adverts/alpha.png/../../../evil.png"},
        {"1d", "com.quokka.good", "/uploads/adverts/beta.png"},
        {"2a", "com.quokka.tall", "/uploads/adverts/tall.png", 1, true,
         "javascript:alert('id=com.quokka.tall')"},
    };
    // The server really offers these pictures, so a file that is not written cannot be put down to
    // a failed request.
    server.Serve("/uploads/adverts/x.exe", alphaPng);
    server.Serve("/uploads/adverts/alpha.png/../../../evil.png", alphaPng);
    ServeCatalogue(entries);
    GameRun run;
    ASSERT_TRUE(run.StepUntil([&] { return run.AllPicturesReady() && run.displays[3]->Shown() != nullptr; }));
    run.StepFrames(60);

    EXPECT_EQ(reporter->CountErrors("IAS picture skipped"), 3);
    std::set<std::string> written;
    for (const auto& entry : fs::directory_iterator(dataDir))
        written.insert(entry.path().filename().string());
    EXPECT_EQ(written, (std::set<std::string>{"IAS_1d.png", "IAS_2a.png"}));
    std::set<std::string> besides;
    for (const auto& entry : fs::directory_iterator(outside))
        besides.insert(entry.path().filename().string());
    EXPECT_EQ(besides, (std::set<std::string>{"data"}));
    EXPECT_EQ(server.Hits("/uploads/adverts/alpha.png"), 0);
    EXPECT_EQ(server.Hits("/uploads/adverts/x.exe"), 0);

    // The tall slot shows its picture, but its script link is never opened nor counted.
    reporter->events.clear();
    run.handlers[3]->OnClick();
    EXPECT_EQ(opener->OpenCount(), 0);
    EXPECT_TRUE(reporter->events.empty());
}

TEST_F(CatalogueRunTest, OversizedOrTooDeepCatalogueIsRefusedAndThePreviousOneStays) {
    FirstGoodRun();
    const std::vector<std::string> expected = {"1a=com.quokka.alpha", "1b=com.quokka.beta",
                                               "1c=com.saffrongames.gamma", "2a=com.quokka.tall"};
    // Valid JSON with 64 nested arrays inside the outer object, far past the limit of 16, so depth
    // and not syntax must cause the refusal.
    std::string deep = R"({"slots":[{"slotid":"1a","adurl":"x","imgurl":"y"}],"x":)" + std::string(64, '[') +
                       std::string(64, ']') + "}";
    std::string huge = CatalogueJson(StandardEntries());
    // Inserted before the closing brace, so the text stays valid JSON. The padding alone is 1100 *
    // 1024 = 1126400 bytes, above the limit of 1048576 even before the adverts are counted.
    huge.insert(huge.size() - 1, R"(,"padding":")" + std::string(1100 * 1024, 'x') + "\"");
    struct Case {
        const char* name;
        std::string body;
        const char* report;
    } cases[] = {
        {"too deep", deep, "IAS JSON data invalid - the catalogue nests deeper than 16 levels"},
        {"over 1 MiB", huge, "IAS JSON download error - the answer is larger than 1048576 bytes"},
        {"server error text", "<html>There was an error</html>",
         "IAS JSON download error! Serverside system error!"},
        {"empty", "", "IAS JSON download error! Empty JSON!"},
        {"not json", "<html>", "IAS JSON data invalid - "},
        {"no slots", R"({"slots":[]})", "IAS temp advert data no slots!"},
        {"not an object", "null", "IAS temp advert data null!"},
        {"slot without a number", R"({"slots":[{"slotid":"a","adurl":"x","imgurl":"y"}]})",
         "IAS failed to parse slot int from 'a'"},
    };
    // The cases share the stored cache, and each run saves its catalogue on quitting, so a body
    // taken over by mistake would also show in the runs after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.Serve("/ad/1.json", c.body, "application/json");
        GameRun run;
        ASSERT_TRUE(run.StepUntil([&] { return reporter->CountErrors(c.report) == 1; }))
            << reporter->errors.back();
        run.StepFrames(10);
        EXPECT_EQ(PackageNames(*run.manager), expected);
        // The cached catalogue keeps working.
        ASSERT_TRUE(run.StepUntil([&] { return run.AllPicturesReady() && run.AllSlotsShown(); }));
    }
}

TEST_F(CatalogueRunTest, DamagedOrHostileCacheIsReportedAndIgnored) {
    ServeCatalogue(StandardEntries());
    struct Case {
        const char* name;
        std::string cache;
        const char* report;
    } cases[] = {
        {"not base64", "%%% not a cache %%%", "IAS data corrupt - "},
        {"not a catalogue", IasCacheCodec::Base64Encode("random bytes"), "IAS decode fail - "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The two caches fail at different stages: '%' is not in the Base64 alphabet, while the
        // second text decodes to bytes that are no catalogue. Either way the run goes on with the
        // downloaded catalogue.
        Prefs::SetString(IAS_Manager::kCacheKey, c.cache);
        GameRun run;
        ASSERT_TRUE(run.StepUntil([&] { return run.AllPicturesReady() && run.AllSlotsShown(); }));
        EXPECT_EQ(reporter->CountErrors(c.report), 1);
    }

    // A cache naming a file outside the data folder: the name is dropped, nothing is read or
    // written there, and the picture comes from the server instead.
    fs::create_directories(dataDir.parent_path() / "secret");
    std::ofstream(dataDir.parent_path() / "secret" / "evil.png") << alphaPng;
    auto hostile = test::OneSlot(1, {test::MakeAd('a', "com.quokka.alpha")});
    // The entry claims a stored picture, and its time of 1 equals the served one, so unless the
    // name is dropped nothing would call for a download.
    hostile[0].slotInts[0].advert[0].fileName = "../secret/evil.png";
    hostile[0].slotInts[0].advert[0].isTextureFileCached = true;
    hostile[0].slotInts[0].advert[0].newUpdateTime = 1;
    Prefs::SetString(IAS_Manager::kCacheKey, IasCacheCodec::Encode(hostile));
    // Removes the pictures saved by the two runs above. The file in "secret" lies outside this
    // folder and stays.
    fs::remove_all(dataDir);
    fs::create_directories(dataDir);
    const int hitsBefore = server.Hits("/uploads/adverts/alpha.png");
    GameRun run;
    ASSERT_TRUE(run.StepUntil([&] { return run.AllPicturesReady() && run.AllSlotsShown(); }));
    EXPECT_EQ(reporter->CountErrors("IAS picture skipped, unsafe cache file name '../secret/evil.png'"), 1);
    EXPECT_EQ(server.Hits("/uploads/adverts/alpha.png"), hitsBefore + 1);
    EXPECT_EQ(ReadFile(dataDir.parent_path() / "secret" / "evil.png"), alphaPng);
}

TEST_F(CatalogueRunTest, DefaultSceneCarriesTheManagerAndTheSlotHandlers) {
    ServeCatalogue(StandardEntries());
    // Without `keepSharedState` the new world would reset the settings, and the server address set
    // by the fixture would be lost.
    test::TestWorld world(test::TestWorld::Options{.keepSharedState = true});  // the fixture's device
    AddCrossPromoObjects(world.GetScene());
    EXPECT_NE(IAS_Manager::Instance.Get(), nullptr);
    const auto handlers = world.GetScene().FindObjectsOfType<IAS_Handler>();
    ASSERT_EQ(handlers.size(), 5u);
    EXPECT_EQ(handlers[3]->adOffset, 3);
    EXPECT_EQ(handlers[4]->adTypeId, 2);
    for (const auto* handler : handlers)
        EXPECT_NE(handler->Display(), nullptr);
    // There is no `GameRun` here, so its stepping loop and cap are repeated. Waiting for the file
    // of slot 2 shows that the manager of the default scene completes a download.
    for (int i = 0; i < 20000 && !fs::exists(dataDir / "IAS_2a.png"); ++i) {
        world.Step(1);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    EXPECT_TRUE(fs::exists(dataDir / "IAS_2a.png"));
}

}  // namespace
}  // namespace tr
