#pragma once

#include <memory>

#include "platform/sdk/AdsSdk.h"

namespace tr {

/// Where the game finds its ads SDK. Until something else is installed, the desktop "local test
/// ads" SDK is made on first use. Safe from any thread.
class AdsServices {
public:
    static std::shared_ptr<AdsSdk> Ads();
    /// Installs an ads SDK (a fake in tests); null goes back to the desktop one.
    static void SetAds(std::shared_ptr<AdsSdk> sdk);
};

}  // namespace tr
