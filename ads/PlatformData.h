#pragma once

#include <cstdint>
#include <string_view>

#include "ads/PlatformAdData.h"

namespace tr {

/// The platforms the game knows advert ids for.
enum class AdRuntimePlatform : std::uint8_t { Android, IPhone, Desktop, Other };

/// The advert ids per platform.
struct PlatformData {
    PlatformAdData AndroidAdData;
    PlatformAdData IosAdData;

    /// Longest id or device id taken from the settings, bytes; longer values are refused.
    static constexpr std::size_t kMaxIdBytes = 128;
    /// Most test-device ids taken from the settings.
    static constexpr std::size_t kMaxTestDevices = 32;

    /// The platform this build runs on.
    static AdRuntimePlatform CurrentPlatform();

    /// The record of `platform`: Android's on Android and on desktop development hosts, iOS's on
    /// iOS; null on any other platform.
    const PlatformAdData* Active(AdRuntimePlatform platform) const;

    /// Both records from the settings file, keys "ads.<android|ios>.<app_id | interstitial_id |
    /// banner_id | reward_id | mediation_unit_id | child_directed | test_device_ids>" (test devices
    /// comma-separated), each falling back to the placeholder defaults. A value that is too long
    /// or holds control characters is refused with a warning naming the key.
    static PlatformData FromSettings();
    static PlatformAdData RecordFromSettings(std::string_view platformKey);
};

}  // namespace tr
