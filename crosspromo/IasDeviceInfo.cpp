/*
 * Keeps one device-info object for the whole process: Current lends it by reference, SetCurrent
 * swaps it, and a default is made on first use, so there is always an object to lend.
 */
#include "crosspromo/IasDeviceInfo.h"

#include "platform/core/Log.h"

namespace tr {

namespace {
std::shared_ptr<IasDeviceInfo>& Slot() {
    static std::shared_ptr<IasDeviceInfo> current = std::make_shared<DefaultIasDeviceInfo>();
    return current;
}
}  // namespace

IasDeviceInfo& IasDeviceInfo::Current() { return *Slot(); }

void IasDeviceInfo::SetCurrent(std::shared_ptr<IasDeviceInfo> info) {
    Slot() = info ? std::move(info) : std::make_shared<DefaultIasDeviceInfo>();
}

std::string DefaultIasDeviceInfo::GetPackageList(std::string_view filter) {
    // One notice per object; later calls return the empty list silently, whatever the filter.
    if (!warned_) {
        warned_ = true;
        Log::Infof("No installed-package list on this platform (asked for '{}')", filter);
    }
    return {};
}

}  // namespace tr
