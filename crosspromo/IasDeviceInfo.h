#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace tr {

/// What the cross-promotion code asks of the device: the application's identity and the
/// installed packages. The native helper bridge of the services layer implements it
/// (GetPackageList(filter) and the application's package name and version) and installs itself
/// with SetCurrent; until then a DefaultIasDeviceInfo answers.
class IasDeviceInfo {
public:
    virtual ~IasDeviceInfo() = default;

    /// The installed packages matching `filter`, each followed by a comma; empty when none match
    /// or the helper is not ready.
    virtual std::string GetPackageList(std::string_view filter) = 0;
    /// The application's package name ("com.quokka.torusrider").
    virtual std::string BundleId() = 0;
    /// The application's version text.
    virtual std::string AppVersion() = 0;

    static IasDeviceInfo& Current();
    /// Replaces it; null restores the default one.
    static void SetCurrent(std::shared_ptr<IasDeviceInfo> info);
};

/// Desktop stand-in: no package list (logged once), the game's own package name and version.
class DefaultIasDeviceInfo : public IasDeviceInfo {
public:
    static constexpr const char* kBundleId = "com.quokka.torusrider";
    static constexpr const char* kAppVersion = "0.1.0";

    std::string GetPackageList(std::string_view filter) override;
    std::string BundleId() override { return kBundleId; }
    std::string AppVersion() override { return kAppVersion; }

private:
    bool warned_ = false;
};

}  // namespace tr
