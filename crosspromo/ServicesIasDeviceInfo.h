#pragma once

#include "crosspromo/IasDeviceInfo.h"

namespace tr {

/// Answers the cross-promotion questions through the native helper bridge (JarLoader): the
/// installed-package lists and the application's own package name. The version text is the
/// game's build version.
class ServicesIasDeviceInfo : public IasDeviceInfo {
public:
    std::string GetPackageList(std::string_view filter) override;
    /// The helper's package name; the built-in one when the helper cannot tell.
    std::string BundleId() override;
    std::string AppVersion() override { return DefaultIasDeviceInfo::kAppVersion; }
};

}  // namespace tr
