#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdGameListener.h"
#include "ads/AdMenuListener.h"
#include "ads/AdMob_Manager.h"
#include "fixtures/FakeAdsSdk.h"
#include "fixtures/FakeAnalyticsSdk.h"
#include "fixtures/TestWorld.h"
#include "platform/core/Prefs.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"
#include "platform/sdk/AdsServices.h"
#include "platform/sdk/NetworkReachability.h"
#include "platform/sdk/SdkServices.h"
#include "services/FirebaseManager.h"

namespace tr::test {

/// Records what the advert manager tells the menu controller.
class RecordingMenu : public AdMenuListener {
public:
    void ShowLoadingAds(bool show) override {
        calls.push_back(show ? "ShowLoadingAds(true)" : "ShowLoadingAds(false)");
    }
    void ShowRewardBtn() override { calls.push_back("ShowRewardBtn"); }
    void GetReward() override { calls.push_back("GetReward"); }
    void RewardFailed(bool closed) override {
        calls.push_back(closed ? "RewardFailed(true)" : "RewardFailed(false)");
    }
    std::vector<std::string> calls;
};

class RecordingGame : public AdGameListener {
public:
    void GetReward() override { ++rewards; }
    int rewards = 0;
};

/// A fresh headless world with the fake ads and analytics SDKs, empty preferences, a reachable
/// network and the advert manager's shared state as at program start.
class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        AdMob_Manager::ResetSharedState();
        FirebaseManager::ResetSharedState();
        Prefs::DeleteAll();
        NetworkReachability::Set(Reachability::ReachableViaLocalAreaNetwork);
        fake = std::make_shared<FakeAdsSdk>();
        AdsServices::SetAds(fake);
        analytics = std::make_shared<FakeAnalyticsSdk>();
        SdkServices::SetAnalytics(analytics);
        world = std::make_unique<TestWorld>();
    }

    void TearDown() override {
        world.reset();
        AdMob_Manager::ResetSharedState();
        FirebaseManager::ResetSharedState();
        AdsServices::SetAds(std::make_shared<FakeAdsSdk>());
        SdkServices::SetAnalytics(std::make_shared<FakeAnalyticsSdk>());
        NetworkReachability::Set(Reachability::ReachableViaLocalAreaNetwork);
        Time::SetTimeScale(1.0f);
        Prefs::DeleteAll();
    }

    /// A fresh world and fake SDK within one test (for tables of cases).
    void Restart() {
        world.reset();
        AdMob_Manager::ResetSharedState();
        fake = std::make_shared<FakeAdsSdk>();
        AdsServices::SetAds(fake);
        world = std::make_unique<TestWorld>();
    }

    /// Adds the manager the way a scene does: values set before the object wakes.
    AdMob_Manager& AddManager(const std::function<void(AdMob_Manager&)>& configure = {}) {
        SceneObject& object = world->Create("AdMob");
        object.SetActive(false);
        auto& manager = object.AddComponent<AdMob_Manager>();
        if (configure) configure(manager);
        object.SetActive(true);
        return manager;
    }

    /// Steps until the manager reports the SDK initialised (at most 200 frames), then one more
    /// frame so that the first queued loads have reached the SDK.
    void StepUntilInitialised(AdMob_Manager& manager) {
        for (int i = 0; i < 200 && !manager.isAdMobInitialized; ++i)
            world->Step(1);
        ASSERT_TRUE(manager.isAdMobInitialized);
        world->Step(1);
    }

    AdMob_Manager& AddInitialisedManager(const std::function<void(AdMob_Manager&)>& configure = {}) {
        AdMob_Manager& manager = AddManager(configure);
        StepUntilInitialised(manager);
        return manager;
    }

    /// Makes the analytics service ready so that the manager's events reach the fake.
    void AddReadyAnalytics() {
        SceneObject& object = world->Create("Firebase");
        object.AddComponent<FirebaseManager>();
        world->Step(4);
    }

    /// Loads the preloaded banner and lets it open, wanted visible.
    void ShowPreloadedBanner(AdMob_Manager& manager) {
        manager.LoadBannerAd(AdSize::SmartBanner(), AdPosition::Bottom, true);
        fake->LastBanner()->RaiseLoaded();
        world->Step(1);  // loaded handler: show queued
        world->Step(1);  // queued show reaches the view
        fake->LastBanner()->RaiseOpening();
        world->Step(1);
    }

    std::shared_ptr<FakeAdsSdk> fake;
    std::shared_ptr<FakeAnalyticsSdk> analytics;
    std::unique_ptr<TestWorld> world;
};

}  // namespace tr::test
