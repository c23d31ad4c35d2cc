#pragma once

#include <memory>

#include "platform/sdk/AnalyticsSdk.h"
#include "platform/sdk/NativeHelper.h"

namespace tr {

/// Where the game finds its SDKs. Until something else is installed, the desktop implementations
/// are made on first use. Safe to call from any thread.
class SdkServices {
public:
    static std::shared_ptr<AnalyticsSdk> Analytics();
    /// Installs an analytics SDK (a fake in tests); null goes back to the desktop one.
    static void SetAnalytics(std::shared_ptr<AnalyticsSdk> sdk);

    static std::shared_ptr<NativeHelper> Native();
    /// Installs a native helper; null goes back to the desktop one.
    static void SetNative(std::shared_ptr<NativeHelper> helper);
};

}  // namespace tr
