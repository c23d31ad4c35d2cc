#pragma once

#include <memory>

#include "platform/sdk/NativeHelper.h"
#include "platform/sdk/RumbleSink.h"
#include "platform/sdk/ToastQueue.h"

namespace tr {

/// The native helper of desktop builds. Toasts go to a ToastSink that the game draws as a short
/// overlay; haptics and vibration become game-pad rumble through a RumbleSink (nothing without a
/// pad); the density is the display's; no sibling games are installed on a desktop; notifications
/// are written to the log. Main thread only.
class DesktopNativeHelper : public NativeHelper {
public:
    /// How long a toast stays on screen, real seconds (a short toast).
    static constexpr float kToastSeconds = 2.5f;
    /// Rumble of one haptic pulse.
    static constexpr int kHapticMilliseconds = 40;
    static constexpr float kHapticStrength = 0.6f;
    /// Longest rumble a vibration asks of the pad, milliseconds.
    static constexpr std::int64_t kMaxRumbleMilliseconds = 10000;
    /// The name the desktop build goes by where a package name is asked for.
    static constexpr const char* kPackageName = "torusrider.desktop";

    DesktopNativeHelper();

    /// Replaces the toast sink; null puts a fresh ToastQueue back.
    void SetToastSink(std::shared_ptr<ToastSink> sink);
    ToastSink& Toasts() { return *toasts_; }
    /// The default sink, when it is still the one installed; null otherwise.
    ToastQueue* DefaultToasts() { return dynamic_cast<ToastQueue*>(toasts_.get()); }
    /// Replaces the rumble sink; null puts the no-pad default back.
    void SetRumbleSink(std::shared_ptr<RumbleSink> sink);

    bool Connect() override { return true; }
    bool HasContext() const override { return true; }
    bool HasActivity() const override { return true; }
    bool HasClass(HelperClass) const override { return true; }

    void ToastsShow(std::string_view text, int length) override;
    void ToastsHide() override;
    void VibrationDoHapticFeedback(int type) override;
    void VibrationDoVibrate(std::int64_t durationMs, int amplitude) override;
    void VibrationStopVibrate() override;
    int SystemInfoGetDensity() override;
    float SystemInfoGetXDpi() override;
    float SystemInfoGetYDpi() override;
    std::int64_t SystemInfoGetMillisecondsSinceBoot() override;
    std::int64_t SystemInfoGetAvailableMemory() override;
    std::int64_t SystemInfoGetUsedMemory() override;
    std::int64_t SystemInfoGetTotalMemory() override;
    std::int64_t SystemInfoGetMaxMemory() override;
    std::int64_t SystemInfoGetFreeMemory() override;
    std::string AppInfoGetPackageList(std::string_view search) override;
    std::int64_t AppInfoGetInstallTimestamp() override;
    std::string AppInfoGetSelfPackageName() override;
    int AppInfoGetRunId() override;
    void CreateNotificationGroup(std::string_view groupId, std::string_view groupName) override;
    void CreateNotificationChannel(int channelId, std::string_view groupId, std::string_view channelName,
                                   std::string_view channelDescription, bool showOnStatusBar, bool playSound,
                                   bool showHeadsUp) override;
    void SendNotification(int notificationId, int channelId, std::string_view title, std::string_view body,
                          int sendAfterSeconds, std::string_view smallIconName,
                          std::string_view largeIconName, bool dismissAfterTapped) override;
    void CancelNotification(int notificationId) override;
    std::string GetLaunchIntentExtras() override { return {}; }

private:
    std::shared_ptr<ToastSink> toasts_;
    std::shared_ptr<RumbleSink> rumble_;
};

}  // namespace tr
