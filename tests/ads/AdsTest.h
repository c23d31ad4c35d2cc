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
#include "platform/scene/SceneObject.h"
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

/// A fresh headless world with the fake ads and analytics SDKs, and the advert manager's shared
/// state as at program start. The world puts the rest back itself (empty preferences, a
/// reachable network, the screen, the clock).
class AdsTest : public ::testing::Test {
protected:
    void SetUp() override { MakeWorld(); }

    void TearDown() override { world.reset(); }

    /// A fresh world and fake SDKs within one test (for tables of cases).
    void Restart() {
        world.reset();
        MakeWorld();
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

private:
    void MakeWorld() {
        world = std::make_unique<TestWorld>(TestWorld::Options{.fakeSdks = true});
        fake = world->Ads();
        analytics = world->Analytics();
    }
};

}  // namespace tr::test
