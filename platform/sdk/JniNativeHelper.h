#pragma once

// The JNI bridge is compiled wherever jni.h is available (TR_HAS_JNI is set by the build).
#if defined(TR_HAS_JNI)

#include <jni.h>

#include <array>
#include <cstddef>

#include "platform/sdk/NativeHelper.h"

namespace tr {

/// The native helper reached through JNI: each call is one static method of
/// com.quokka.quokkacore.AppInfo, .LocalNotifications, .SystemInfo, .Toasts or .Vibration, with the
/// application context (and for some the activity) first. Classes are looked up through the
/// activity's class loader, so they are found from threads the runtime did not start.
///
/// A Java exception thrown by a call is described in the log and cleared, and the call answers a
/// neutral value (0, -1 for the time and memory figures, an empty string), so no exception is ever
/// left pending for the next call. Strings cross as UTF-16; returned strings are cut at
/// kMaxStringBytes. Main thread only (the thread that ran Connect).
class JniNativeHelper : public NativeHelper {
public:
    /// Longest string taken back from the library, bytes of UTF-8.
    static constexpr std::size_t kMaxStringBytes = 64 * 1024;
    /// Java package of the helper library, dotted.
    static constexpr const char* kPackage = "com.quokka.quokkacore";
    /// The game's own Java helper that builds and starts the share intent, dotted.
    static constexpr const char* kShareClass = "com.quokka.torusrider.ShareHelper";

    /// `vm` may be null (Connect then fails). `activity` is the current activity; it must stay a
    /// valid reference until Connect has run, which keeps a global reference of its own.
    JniNativeHelper(JavaVM* vm, jobject activity);
    ~JniNativeHelper() override;
    JniNativeHelper(const JniNativeHelper&) = delete;
    JniNativeHelper& operator=(const JniNativeHelper&) = delete;

    bool Connect() override;
    bool HasContext() const override { return context_ != nullptr; }
    bool HasActivity() const override { return activity_ != nullptr; }
    bool HasClass(HelperClass helperClass) const override {
        return classes_[static_cast<std::size_t>(helperClass)] != nullptr;
    }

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
    std::string GetLaunchIntentExtras() override;

    /// The share goes through kShareClass: Prepare(activity) gathers the activity's objects and
    /// Share(activity, subject, text, iconPath or null, forceChooser) builds the send intent (text
    /// or PNG with the file provider's content URI, the chooser) and starts it. A Java exception
    /// becomes `outError` (its description) and is cleared.
    bool CanShare() const override { return true; }
    bool PrepareShare(std::string& outError) override;
    bool Share(std::string_view subject, std::string_view text, std::string_view iconPath, bool forceChooser,
               std::string& outError) override;

    /// UTF-8 ↔ UTF-16 for Java strings; broken UTF-8 becomes U+FFFD.
    static std::u16string ToUtf16(std::string_view utf8);
    static std::string ToUtf8(std::u16string_view utf16);

private:
    /// The calling thread's environment, or null when it is not attached.
    JNIEnv* Env() const;
    /// The static method, or null (with a log line) when the class or method is missing.
    jmethodID Method(JNIEnv* env, HelperClass helperClass, const char* name, const char* signature) const;
    /// True when a Java exception was pending; it is logged and cleared.
    static bool Failed(JNIEnv* env, const char* what);
    jstring NewString(JNIEnv* env, std::string_view text) const;
    static std::string TakeString(JNIEnv* env, jobject value);
    /// The class named `dotted`, as a global reference, or null when the loader does not know it.
    static jclass LoadClass(JNIEnv* env, jobject loader, jmethodID loadClass, const std::string& dotted);
    /// The share helper's static method, or null with `outError` set.
    jmethodID ShareMethod(JNIEnv* env, const char* name, const char* signature, std::string& outError) const;
    /// The pending Java exception's description ("class: message"); it is cleared.
    static std::string TakeException(JNIEnv* env);

    JavaVM* vm_ = nullptr;
    jobject initialActivity_ = nullptr;
    jobject activity_ = nullptr;  // global references from here on
    jobject context_ = nullptr;
    std::array<jclass, 5> classes_{};
    jclass shareClass_ = nullptr;
};

}  // namespace tr

#endif  // TR_HAS_JNI
