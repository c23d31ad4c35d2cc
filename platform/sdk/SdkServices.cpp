/*
 * Holds the process's analytics SDK and native helper in one shared state behind a single mutex,
 * and turns two SDK enums into text. A getter builds the desktop implementation when its slot is
 * empty; a setter swaps the slot's content. Callers get shared ownership, so an instance that has
 * been replaced lives on until its last holder lets go.
 */
#include "platform/sdk/SdkServices.h"

#include <mutex>
#include <utility>

#include "platform/sdk/DesktopAnalyticsSdk.h"
#include "platform/sdk/DesktopNativeHelper.h"

namespace tr {
namespace {

struct Installed {
    std::mutex mutex;
    std::shared_ptr<AnalyticsSdk> analytics;
    std::shared_ptr<NativeHelper> native;
};

Installed& State() {
    // why: never destroyed, so SDK worker threads that still run at exit find it intact.
    static Installed* state = new Installed();
    return *state;
}

}  // namespace

const char* ToString(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdateRequired:
            return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "UnavailableOther";
}

const char* ToString(SdkLogLevel level) {
    switch (level) {
        case SdkLogLevel::Verbose:
            return "verbose";
        case SdkLogLevel::Debug:
            return "debug";
        case SdkLogLevel::Info:
            return "info";
        case SdkLogLevel::Warning:
            return "warning";
        case SdkLogLevel::Error:
            return "error";
        case SdkLogLevel::Assert:
            return "assert";
    }
    return "info";
}

std::shared_ptr<AnalyticsSdk> SdkServices::Analytics() {
    Installed& state = State();
    std::lock_guard lock(state.mutex);
    // Checked and filled under the lock, so threads racing on first use get the same instance. The
    // constructor runs with the mutex held and must not call back into SdkServices, as the mutex
    // is not recursive.
    if (!state.analytics) state.analytics = std::make_shared<DesktopAnalyticsSdk>();
    return state.analytics;
}

void SdkServices::SetAnalytics(std::shared_ptr<AnalyticsSdk> sdk) {
    Installed& state = State();
    std::shared_ptr<AnalyticsSdk> previous;
    {
        std::lock_guard lock(state.mutex);
        // A null sdk empties the slot, so the next Analytics() call builds a fresh desktop
        // instance.
        previous = std::exchange(state.analytics, std::move(sdk));
    }
    // note: the previous SDK goes here, outside the lock, so its threads can finish their calls.
}

std::shared_ptr<NativeHelper> SdkServices::Native() {
    Installed& state = State();
    std::lock_guard lock(state.mutex);
    if (!state.native) state.native = std::make_shared<DesktopNativeHelper>();
    return state.native;
}

void SdkServices::SetNative(std::shared_ptr<NativeHelper> helper) {
    Installed& state = State();
    // Declared outside the locked block so that it is destroyed after the unlock; a helper whose
    // destructor calls SdkServices would otherwise deadlock.
    std::shared_ptr<NativeHelper> previous;
    {
        std::lock_guard lock(state.mutex);
        previous = std::exchange(state.native, std::move(helper));
    }
}

}  // namespace tr
