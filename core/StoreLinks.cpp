/*
 * Builds store page addresses from two settings. DetailsUrl joins the trimmed host, a fixed path
 * and a package name that has passed IsPackageName, and RateUrl feeds it this game's own package.
 * MoreGamesUrl uses the configured address as it stands and falls back to a page on the same host
 * when that setting is empty.
 */
#include "core/StoreLinks.h"

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "services/JarLoader.h"

namespace tr {
namespace {

constexpr std::size_t kMaxPackageName = 255;

}  // namespace

void StoreLinks::DeclareSettings() {
    Settings::Declare({kStoreHostSetting, kDefaultStoreHost});
    Settings::Declare({kMoreGamesSetting, ""});
}

std::string StoreLinks::StoreHost() {
    std::string host = Settings::GetString(kStoreHostSetting, kDefaultStoreHost);
    while (!host.empty() && host.back() == '/')
        host.pop_back();
    return host;
}

std::string StoreLinks::MoreGamesUrl() {
    std::string url = Settings::GetString(kMoreGamesSetting);
    if (!url.empty()) return url;
    return StoreHost() + "/store/apps/developer?id=Quokka";
}

bool StoreLinks::IsPackageName(const std::string& name) {
    if (name.empty() || name.size() > kMaxPackageName) return false;
    for (char c : name) {
        // Plain ASCII ranges keep the test independent of the locale; a space, '&' or '/' fails
        // it.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '.';
        if (!ok) return false;
    }
    return true;
}

std::string StoreLinks::DetailsUrl(const std::string& packageName) {
    if (!IsPackageName(packageName)) {
        Log::Error("The store link needs a package name; the application's name is not one");
        return {};
    }
    return StoreHost() + kDetailsPath + "?id=" + packageName;
}

std::string StoreLinks::RateUrl() { return DetailsUrl(JarLoader::GetSelfPackageName()); }

}  // namespace tr
