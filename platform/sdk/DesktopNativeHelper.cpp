/*
 * Answers native helper calls on Linux from the process, the clock and the display. Toast and
 * vibration calls are forwarded to two replaceable sinks, toasts_ and rumble_, which are never
 * null: the constructor and the setters put a default in place of an empty pointer, so the
 * forwarding methods don't check. Notification calls only write a log line; nothing is scheduled
 * or shown.
 */
#include "platform/sdk/DesktopNativeHelper.h"
#include "platform/sdk/PadRumble.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <ctime>

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/sdk/SystemMemory.h"

namespace tr {

const char* ToString(HelperClass helperClass) {
    switch (helperClass) {
        case HelperClass::AppInfo:
            return "AppInfo";
        case HelperClass::LocalNotifications:
            return "LocalNotifications";
        case HelperClass::SystemInfo:
            return "SystemInfo";
        case HelperClass::Toasts:
            return "Toasts";
        case HelperClass::Vibration:
            return "Vibration";
    }
    return "?";
}

DesktopNativeHelper::DesktopNativeHelper()
    : toasts_(std::make_shared<ToastQueue>()), rumble_(std::make_shared<PadRumble>()) {}

// Toasts waiting in the old sink are not carried over, and a reference taken earlier from Toasts()
// may dangle once the old sink is released.
void DesktopNativeHelper::SetToastSink(std::shared_ptr<ToastSink> sink) {
    toasts_ = sink ? std::move(sink) : std::make_shared<ToastQueue>();
}

void DesktopNativeHelper::SetRumbleSink(std::shared_ptr<RumbleSink> sink) {
    rumble_ = sink ? std::move(sink) : std::make_shared<PadRumble>();
}

void DesktopNativeHelper::ToastsShow(std::string_view text, int /*length*/) {
    // note: every length code shows a short toast on the desktop.
    toasts_->Show(std::string(text), kToastSeconds);
}

void DesktopNativeHelper::ToastsHide() { toasts_->Hide(); }

void DesktopNativeHelper::VibrationDoHapticFeedback(int /*type*/) {
    rumble_->Rumble(kHapticStrength, kHapticStrength, kHapticMilliseconds);
}

void DesktopNativeHelper::VibrationDoVibrate(std::int64_t durationMs, int amplitude) {
    // Amplitude 0 to 255 maps to 0 to 1, so 128 gives about 0.5 and 300 is held at 1.
    const float strength = static_cast<float>(std::clamp(amplitude, 0, 255)) / 255.0f;
    // Clamped while still 64 bits wide, so a huge duration can't wrap in the int: 15000 becomes
    // 10000 and a negative one 0.
    const auto ms = static_cast<int>(std::clamp<std::int64_t>(durationMs, 0, kMaxRumbleMilliseconds));
    rumble_->Rumble(strength, strength, ms);
}

void DesktopNativeHelper::VibrationStopVibrate() { rumble_->Rumble(0.0f, 0.0f, 0); }

// nearbyint rounds halves to even in the default mode, so 96.5 gives 96 and 97.5 gives 98.
int DesktopNativeHelper::SystemInfoGetDensity() { return static_cast<int>(std::nearbyint(Screen::Dpi())); }
float DesktopNativeHelper::SystemInfoGetXDpi() { return Screen::Dpi(); }
float DesktopNativeHelper::SystemInfoGetYDpi() { return Screen::Dpi(); }

std::int64_t DesktopNativeHelper::SystemInfoGetMillisecondsSinceBoot() {
    timespec now{};
    // CLOCK_BOOTTIME also counts time spent suspended, which CLOCK_MONOTONIC does not on Linux. 12
    // s and 345678901 ns give 12345; -1 means the clock could not be read.
    if (clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Each of these getters calls Read() for itself, so figures from two of them may belong to
// different moments and need not add up.
std::int64_t DesktopNativeHelper::SystemInfoGetAvailableMemory() { return SystemMemory::Read().available; }
std::int64_t DesktopNativeHelper::SystemInfoGetUsedMemory() { return SystemMemory::Read().used; }
std::int64_t DesktopNativeHelper::SystemInfoGetTotalMemory() { return SystemMemory::Read().total; }
std::int64_t DesktopNativeHelper::SystemInfoGetMaxMemory() { return SystemMemory::Read().max; }
std::int64_t DesktopNativeHelper::SystemInfoGetFreeMemory() { return SystemMemory::Read().free; }

std::string DesktopNativeHelper::AppInfoGetPackageList(std::string_view /*search*/) { return {}; }

std::int64_t DesktopNativeHelper::AppInfoGetInstallTimestamp() {
    // note: the game's executable was put in place when the game was installed.
    struct stat info {};
    // stat follows the link to the executable itself, so this is that file's modification time in
    // milliseconds, or -1 on failure.
    if (stat("/proc/self/exe", &info) != 0) return -1;
    return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
}

std::string DesktopNativeHelper::AppInfoGetSelfPackageName() { return kPackageName; }

int DesktopNativeHelper::AppInfoGetRunId() { return static_cast<int>(getpid()); }

void DesktopNativeHelper::CreateNotificationGroup(std::string_view groupId, std::string_view groupName) {
    // The cut counts bytes, and starting at 0 makes substr valid for an empty name too.
    Log::Infof("Notification group '{}' ({})", groupId.substr(0, 256), groupName.substr(0, 256));
}

void DesktopNativeHelper::CreateNotificationChannel(int channelId, std::string_view groupId,
                                                    std::string_view channelName, std::string_view, bool,
                                                    bool, bool) {
    Log::Infof("Notification channel {} '{}' in group '{}'", channelId, channelName.substr(0, 256),
               groupId.substr(0, 256));
}

void DesktopNativeHelper::SendNotification(int notificationId, int channelId, std::string_view title,
                                           std::string_view body, int sendAfterSeconds, std::string_view,
                                           std::string_view, bool) {
    Log::Infof("Notification {} on channel {} in {} s: {} - {}", notificationId, channelId, sendAfterSeconds,
               title.substr(0, 256), body.substr(0, 1024));
}

void DesktopNativeHelper::CancelNotification(int notificationId) {
    Log::Infof("Notification {} cancelled", notificationId);
}

}  // namespace tr
