#include "crosspromo/ServicesIasDeviceInfo.h"

#include "services/JarLoader.h"

namespace tr {

std::string ServicesIasDeviceInfo::GetPackageList(std::string_view filter) {
    return JarLoader::GetPackageList(filter);
}

std::string ServicesIasDeviceInfo::BundleId() {
    std::string name = JarLoader::GetSelfPackageName();
    // note: the helper answers "Unknown" when it is not connected.
    if (name.empty() || name == "Unknown") return DefaultIasDeviceInfo::kBundleId;
    return name;
}

}  // namespace tr
