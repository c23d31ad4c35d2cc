#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tr {

/// The five classes of the maker's native helper library.
enum class HelperClass : std::uint8_t { AppInfo, LocalNotifications, SystemInfo, Toasts, Vibration };
const char* ToString(HelperClass helperClass);

/// The maker's native helper library, one method per library call. Connect() finds the library;
/// afterwards the Has* queries tell which handles it found. A call is only made when the handles it
/// needs are present (the game's bridge checks them and falls back otherwise); an implementation
/// answers a call without its handles with a neutral value and does nothing.
/// Main thread only.
class NativeHelper {
public:
    virtual ~NativeHelper() = default;

    /// Joins the helper's runtime and looks up the context, the activity and the five classes.
    /// False when the runtime could not be joined (every handle then stays missing).
    virtual bool Connect() = 0;
    virtual bool HasContext() const = 0;
    virtual bool HasActivity() const = 0;
    virtual bool HasClass(HelperClass helperClass) const = 0;

    // --- Toasts ---
    /// Shows a short notice; `length` is the library's length code (the game passes 5).
    virtual void ToastsShow(std::string_view text, int length) = 0;
    virtual void ToastsHide() = 0;

    // --- Vibration ---
    virtual void VibrationDoHapticFeedback(int type) = 0;
    /// `durationMs` milliseconds at `amplitude` 1..255.
    virtual void VibrationDoVibrate(std::int64_t durationMs, int amplitude) = 0;
    virtual void VibrationStopVibrate() = 0;

    // --- SystemInfo ---
    /// Display density, dots per inch.
    virtual int SystemInfoGetDensity() = 0;
    virtual float SystemInfoGetXDpi() = 0;
    virtual float SystemInfoGetYDpi() = 0;
    virtual std::int64_t SystemInfoGetMillisecondsSinceBoot() = 0;
    /// Memory figures, bytes.
    virtual std::int64_t SystemInfoGetAvailableMemory() = 0;
    virtual std::int64_t SystemInfoGetUsedMemory() = 0;
    virtual std::int64_t SystemInfoGetTotalMemory() = 0;
    virtual std::int64_t SystemInfoGetMaxMemory() = 0;
    virtual std::int64_t SystemInfoGetFreeMemory() = 0;

    // --- AppInfo ---
    /// Installed packages whose names match `search`, each followed by ","; empty when none.
    virtual std::string AppInfoGetPackageList(std::string_view search) = 0;
    /// Install time, milliseconds since 1970-01-01 UTC.
    virtual std::int64_t AppInfoGetInstallTimestamp() = 0;
    virtual std::string AppInfoGetSelfPackageName() = 0;
    virtual int AppInfoGetRunId() = 0;

    // --- LocalNotifications ---
    virtual void CreateNotificationGroup(std::string_view groupId, std::string_view groupName) = 0;
    virtual void CreateNotificationChannel(int channelId, std::string_view groupId,
                                           std::string_view channelName, std::string_view channelDescription,
                                           bool showOnStatusBar, bool playSound, bool showHeadsUp) = 0;
    virtual void SendNotification(int notificationId, int channelId, std::string_view title,
                                  std::string_view body, int sendAfterSeconds, std::string_view smallIconName,
                                  std::string_view largeIconName, bool dismissAfterTapped) = 0;
    virtual void CancelNotification(int notificationId) = 0;
    virtual std::string GetLaunchIntentExtras() = 0;

    // --- Share sheet (the game's own helper, beside the library) ---
    /// True where the platform has a share sheet; the desktop has none, so by default false.
    virtual bool CanShare() const { return false; }
    /// Gathers what a share needs from the activity (its package manager, the application's info,
    /// resources and context). False with `outError` set when they cannot be had.
    virtual bool PrepareShare(std::string& outError) {
        outError = "this platform has no share sheet";
        return false;
    }
    /// Opens the share sheet with `text` and `subject`; a non-empty `iconPath` attaches that PNG
    /// file; `forceChooser` always lets the player pick the app. False with `outError` set when the
    /// share could not be built or started.
    virtual bool Share(std::string_view subject, std::string_view text, std::string_view iconPath,
                       bool forceChooser, std::string& outError) {
        (void)subject, (void)text, (void)iconPath, (void)forceChooser;
        outError = "this platform has no share sheet";
        return false;
    }
};

}  // namespace tr
