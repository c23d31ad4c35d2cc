#pragma once

#include <string>
#include <vector>

namespace tr {

/// The advert ids of one platform. The defaults are the ads network's placeholder forms; the real
/// ids come from the settings file (PlatformData::FromSettings) or the scene.
struct PlatformAdData {
    std::string appId = "ca-app-pub-xxxxxxxxxxxxxxxx~xxxxxxxxxx";
    std::string interstitialId = "ca-app-pub-xxxxxxxxxxxxxxxx/xxxxxxxxxx";
    std::string bannerId = "ca-app-pub-xxxxxxxxxxxxxxxx/xxxxxxxxxx";
    std::string rewardId = "ca-app-pub-xxxxxxxxxxxxxxxx/xxxxxxxxxx";
    std::string mediationMoPubAdUnitId;
    bool tagForChildDirectedTreatment = false;
    std::vector<std::string> testDeviceIds;
};

}  // namespace tr
