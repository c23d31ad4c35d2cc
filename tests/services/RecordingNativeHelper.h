/*
 * Stands in for the Java side in tests: each operation appends one line with its name and
 * arguments to a list and returns a fixed answer. Connect and the three Has queries take their
 * results from public flags, so a test can act out a missing context, activity or class. The
 * operations themselves do not look at those flags or at the connection. A caller that skips the
 * queries is therefore still recorded, and an empty list proves that it held back.
 */
#pragma once

#include <fmt/format.h>

#include <set>
#include <string>
#include <vector>

#include "platform/sdk/NativeHelper.h"

namespace tr::test {

/// A native helper that writes down every call; which handles Connect finds is set by the test.
class RecordingNativeHelper : public NativeHelper {
public:
    bool connectSucceeds = true;
    bool findsContext = true;
    bool findsActivity = true;
    // Emptying this set acts out a device without the helper library, while Connect still
    // succeeds.
    std::set<HelperClass> findsClasses = {HelperClass::AppInfo, HelperClass::LocalNotifications,
                                          HelperClass::SystemInfo, HelperClass::Toasts,
                                          HelperClass::Vibration};
    int connectCount = 0;
    // Lines stay in call order and are not cleared by Connect, so a helper used by two engines
    // keeps the lines of both.
    std::vector<std::string> calls;

    // The count goes up before the outcome is decided, so failed attempts are counted too.
    bool Connect() override {
        ++connectCount;
        if (!connectSucceeds) return false;
        connected_ = true;
        return true;
    }
    // The flag is read on each query, so a change made after Connect takes effect at once; before
    // a successful Connect the answer is false.
    bool HasContext() const override { return connected_ && findsContext; }
    bool HasActivity() const override { return connected_ && findsActivity; }
    bool HasClass(HelperClass c) const override { return connected_ && findsClasses.count(c) > 0; }

    // The view is formatted into an owned string right away, so nothing points to the caller's
    // text after the call.
    void ToastsShow(std::string_view text, int length) override {
        Add(fmt::format("Show({}, {})", text, length));
    }
    void ToastsHide() override { Add("Hide()"); }
    void VibrationDoHapticFeedback(int type) override { Add(fmt::format("DoHapticFeedback({})", type)); }
    void VibrationDoVibrate(std::int64_t ms, int amplitude) override {
        Add(fmt::format("DoVibrate({}, {})", ms, amplitude));
    }
    void VibrationStopVibrate() override { Add("StopVibrate()"); }
    // The comma operator records the call first and then returns the value on its right.
    int SystemInfoGetDensity() override { return Add("GetDensity()"), 320; }
    float SystemInfoGetXDpi() override { return Add("GetXDPI()"), 321.5f; }
    float SystemInfoGetYDpi() override { return Add("GetYDPI()"), 322.5f; }
    std::int64_t SystemInfoGetMillisecondsSinceBoot() override {
        return Add("GetMillisecondsSinceBoot()"), 99;
    }
    std::int64_t SystemInfoGetAvailableMemory() override { return Add("GetAvailableMemory()"), 1; }
    std::int64_t SystemInfoGetUsedMemory() override { return Add("GetUsedMemory()"), 2; }
    std::int64_t SystemInfoGetTotalMemory() override { return Add("GetTotalMemory()"), 3; }
    std::int64_t SystemInfoGetMaxMemory() override { return Add("GetMaxMemory()"), 4; }
    std::int64_t SystemInfoGetFreeMemory() override { return Add("GetFreeMemory()"), 5; }
    // The answer is built from the search text: "com.quokka." gives "com.quokka.game,".
    std::string AppInfoGetPackageList(std::string_view search) override {
        Add(fmt::format("GetPackageList({})", search));
        return std::string(search) + "game,";
    }
    std::int64_t AppInfoGetInstallTimestamp() override { return Add("GetInstallTimestamp()"), 1234; }
    std::string AppInfoGetSelfPackageName() override { return Add("GetSelfPackageName()"), "com.example"; }
    int AppInfoGetRunId() override { return Add("GetRunId()"), 7; }
    void CreateNotificationGroup(std::string_view id, std::string_view name) override {
        Add(fmt::format("CreateNotificationGroup({}, {})", id, name));
    }
    void CreateNotificationChannel(int channelId, std::string_view groupId, std::string_view name,
                                   std::string_view description, bool a, bool b, bool c) override {
        Add(fmt::format("CreateNotificationChannel({}, {}, {}, {}, {}, {}, {})", channelId, groupId, name,
                        description, a, b, c));
    }
    void SendNotification(int id, int channelId, std::string_view title, std::string_view body, int after,
                          std::string_view small, std::string_view large, bool dismiss) override {
        Add(fmt::format("SendNotification({}, {}, {}, {}, {}, {}, {}, {})", id, channelId, title, body, after,
                        small, large, dismiss));
    }
    void CancelNotification(int id) override { Add(fmt::format("CancelNotification({})", id)); }
    std::string GetLaunchIntentExtras() override { return Add("GetLaunchIntentExtras()"), "extras"; }

private:
    void Add(std::string call) { calls.push_back(std::move(call)); }
    bool connected_ = false;
};

}  // namespace tr::test
