/*
 * Builds the advert ids of each platform from the settings and picks the record that applies to a
 * platform. FromSettings calls RecordFromSettings once per platform key; each record starts from
 * the defaults, and ReadId overwrites an id only with a present value that IsCleanId accepts.
 * CurrentPlatform is settled at compile time. Active answers with a pointer into this object, so
 * the pointer must not outlive it.
 */
#include "ads/PlatformData.h"

#include <fmt/format.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/Text.h"

namespace tr {
namespace {

// Tests only length and control characters, not the shape of an id; an empty string passes, and so
// do bytes from 0x80 up.
bool IsCleanId(std::string_view value) {
    if (value.size() > PlatformData::kMaxIdBytes) return false;
    for (char c : value) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, compare
        // below 0x20 and be refused.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    }
    return true;
}

void ReadId(std::string_view platformKey, const char* name, std::string& field) {
    const std::string key = fmt::format("ads.{}.{}", platformKey, name);
    // An absent key leaves the default silently; only a value that is present but refused is worth
    // a warning.
    if (!Settings::HasValue(key)) return;
    std::string value = Settings::GetString(key);
    if (!IsCleanId(value)) {
        Log::Warningf("Setting {} is not a usable advert id; the default is kept", key);
        return;
    }
    field = std::move(value);
}

}  // namespace

AdRuntimePlatform PlatformData::CurrentPlatform() {
#if defined(__ANDROID__)
    // Android toolchains define __linux__ as well, so this test has to come before the desktop
    // one.
    return AdRuntimePlatform::Android;
#elif defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE
    return AdRuntimePlatform::IPhone;
#elif defined(__linux__) || defined(_WIN32) || defined(__APPLE__)
    return AdRuntimePlatform::Desktop;
#else
    return AdRuntimePlatform::Other;
#endif
}

const PlatformAdData* PlatformData::Active(AdRuntimePlatform platform) const {
    switch (platform) {
        case AdRuntimePlatform::Android:
        case AdRuntimePlatform::Desktop:
            return &AndroidAdData;
        case AdRuntimePlatform::IPhone:
            return &IosAdData;
        case AdRuntimePlatform::Other:
            break;
    }
    return nullptr;
}

PlatformAdData PlatformData::RecordFromSettings(std::string_view platformKey) {
    PlatformAdData data;
    ReadId(platformKey, "app_id", data.appId);
    ReadId(platformKey, "interstitial_id", data.interstitialId);
    ReadId(platformKey, "banner_id", data.bannerId);
    ReadId(platformKey, "reward_id", data.rewardId);
    ReadId(platformKey, "mediation_unit_id", data.mediationMoPubAdUnitId);
    const std::string childKey = fmt::format("ads.{}.child_directed", platformKey);
    data.tagForChildDirectedTreatment = Settings::GetBool(childKey, false);
    const std::string devicesKey = fmt::format("ads.{}.test_device_ids", platformKey);
    const std::string devices = Settings::GetString(devicesKey);
    std::size_t start = 0;
    // For "a, b,,c" the pieces start at 0, 2, 5 and 6 and give "a", "b", an empty piece that is
    // dropped, and "c"; start then becomes 8, past the size of 7, and the loop ends. After a
    // trailing comma, start equals the size, which substr still allows and which yields one more
    // empty piece.
    while (start <= devices.size() && !devices.empty()) {
        std::size_t comma = devices.find(',', start);
        if (comma == std::string::npos) comma = devices.size();
        std::string id(Trim(std::string_view(devices).substr(start, comma - start), " \t"));
        if (!id.empty()) {
            if (!IsCleanId(id)) {
                Log::Warningf("Setting {} holds an unusable device id; it is skipped", devicesKey);
            } else if (data.testDeviceIds.size() >= kMaxTestDevices) {
                // Reached only by a further usable id once 32 are held, so a full list with a
                // trailing comma gives no warning. Repeated ids count each time.
                Log::Warningf("Setting {} lists more than {} devices; the rest are skipped", devicesKey,
                              kMaxTestDevices);
                break;
            } else {
                data.testDeviceIds.push_back(std::move(id));
            }
        }
        start = comma + 1;
    }
    return data;
}

PlatformData PlatformData::FromSettings() {
    PlatformData data;
    data.AndroidAdData = RecordFromSettings("android");
    data.IosAdData = RecordFromSettings("ios");
    return data;
}

}  // namespace tr
