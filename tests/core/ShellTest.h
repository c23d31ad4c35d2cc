#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdMob_Manager.h"
#include "ads/RewardAdMessage.h"
#include "core/GameManager.h"
#include "core/SaveDataManager.h"
#include "core/ScreenManager.h"
#include "core/ShellDoubles.h"
#include "fixtures/FakeAdsSdk.h"
#include "fixtures/FakeAnalyticsSdk.h"
#include "fixtures/TestWorld.h"
#include "platform/core/Prefs.h"
#include "platform/scene/SceneObject.h"
#include "platform/sdk/SdkServices.h"
#include "platform/ui/Label.h"
#include "services/FirebaseAnalyticsManager.h"
#include "services/FirebaseManager.h"
#include "services/RecordingNativeHelper.h"

namespace tr::test {

/// A headless game scene for the shell's components: the fake ads and analytics SDKs, a recording
/// native helper (haptics), the save data, and on request the advert manager, the screen manager
/// with one page per screen, the reward message panel, the game manager and stand-ins for the
/// subsystems it calls.
class ShellTest : public ::testing::Test {
protected:
    ShellTest() : world(TestWorld::Options{.fakeSdks = true}) {
        fake = world.Ads();
        analytics = world.Analytics();
        native = std::make_shared<RecordingNativeHelper>();
        SdkServices::SetNative(native);
    }

    /// The save manager, as the first scene makes it.
    SaveDataManager& AddSave() {
        if (SaveDataManager* save = SaveDataManager::Instance.Get()) return *save;
        return world.Create("SaveDataManager").AddComponent<SaveDataManager>();
    }

    /// The analytics service, ready, so that screens and events reach the fake.
    void AddReadyAnalytics() {
        world.Create("Firebase").AddComponent<FirebaseManager>();
        world.Step(4);
    }

    /// The advert manager; `initialise` steps until the fake SDK reports it started.
    AdMob_Manager& AddAds(bool initialise = true) {
        auto& ads = world.Create("AdMob").AddComponent<AdMob_Manager>();
        if (initialise) {
            for (int i = 0; i < 200 && !ads.isAdMobInitialized; ++i)
                world.Step();
            EXPECT_TRUE(ads.isAdMobInitialized);
            world.Step();
        }
        return ads;
    }

    /// The screen manager with one (hidden) page per ScreenType value and the wait screen.
    ScreenManager& AddScreens() {
        SceneObject& object = world.Create("Screens");
        object.SetActive(false);
        auto& screens = object.AddComponent<ScreenManager>();
        for (int i = 0; i < kScreenTypeCount; ++i) {
            SceneObject& page = world.Create(ToString(static_cast<ScreenType>(i)), &object.GetTransform());
            page.SetActive(false);
            screens.ScreenObj.emplace_back(&page);
        }
        SceneObject& wait = world.Create("adLoading", &object.GetTransform());
        wait.SetActive(false);
        screens.adLoading = &wait;
        SceneObject& caption = world.Create("MenuButtonLabel", &object.GetTransform());
        screens.menuButtonLabel = &caption.AddComponent<Label>();
        object.SetActive(true);
        return screens;
    }

    /// The reward message panel with the toolkit-label pair, hidden.
    RewardAdMessage& AddRewardMessage() {
        SceneObject& object = world.Create("RewardAdMessage");
        auto& message = object.AddComponent<RewardAdMessage>();
        SceneObject& panel = world.Create("Panel", &object.GetTransform());
        panel.SetActive(false);
        message.adsMessage = &panel;
        message.messageHeaderN = &world.Create("Header", &panel.GetTransform()).AddComponent<Label>();
        message.messageMainN = &world.Create("Body", &panel.GetTransform()).AddComponent<Label>();
        world.Step();  // registers when the scene starts
        return message;
    }

    /// A stand-in, registered as it wakes.
    template <typename T>
    T& AddDouble(const std::string& name, const std::function<void(T&)>& configure = {}) {
        SceneObject& object = world.Create(name);
        object.SetActive(false);
        T& stand = object.AddComponent<T>();
        if (configure) configure(stand);
        object.SetActive(true);
        return stand;
    }

    /// The game manager, configured before it wakes; it starts at the next frame.
    GameManager& AddGame(const std::function<void(GameManager&)>& configure = {}) {
        SceneObject& object = world.Create("GameManager");
        object.SetActive(false);
        auto& game = object.AddComponent<GameManager>();
        if (configure) configure(game);
        object.SetActive(true);
        return game;
    }

    /// The screen stack by name, bottom first.
    std::vector<std::string> Stack() const {
        std::vector<std::string> names;
        if (const ScreenManager* screens = ScreenManager::Instance.Get()) {
            for (ScreenType screen : screens->ActiveScreens)
                names.emplace_back(ToString(screen));
        }
        return names;
    }

    /// The screen names analytics received, in order.
    std::vector<std::string> ReportedScreens() const {
        std::vector<std::string> names;
        for (const auto& call : analytics->CallsOf("screen"))
            names.push_back(call.name);
        return names;
    }

    /// The name analytics receives for `screen`.
    static std::string Reported(ScreenType screen) {
        return FirebaseAnalyticsManager::FixFormatting(ScreenAnalyticsName(screen),
                                                       FirebaseAnalyticsManager::FormatType::EventName);
    }

    int Haptics() const {
        int count = 0;
        for (const auto& call : native->calls)
            count += call == "DoHapticFeedback(1)" ? 1 : 0;
        return count;
    }

    TestWorld world;
    std::shared_ptr<FakeAdsSdk> fake;
    std::shared_ptr<FakeAnalyticsSdk> analytics;
    std::shared_ptr<RecordingNativeHelper> native;
};

}  // namespace tr::test
