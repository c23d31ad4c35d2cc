/*
 * Passes toasts, vibration, device facts, memory figures and local notifications to a native
 * helper library, and supplies a substitute when the helper cannot serve. Calls that need the
 * helper start with Ready(), which performs the one-time set-up in GetInstance() and returns the
 * shared helper. Each then checks the helper class it uses, plus the context or activity where
 * needed, so one missing piece disables just the calls that depend on it. Depending on the call,
 * the substitute is doing nothing, a reported error, a marker value or a reading from the engine
 * or system. The static flags ScriptReady and ScriptInitialised keep set-up from running twice.
 */
#include "services/JarLoader.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Utf8.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/sdk/SdkServices.h"
#include "platform/sdk/SystemMemory.h"
#include "services/FirebaseAnalyticsManager.h"

namespace tr {
namespace {

// note: a vibration longer than a minute is a caller's mistake, not a wish.
constexpr std::int64_t kMaxVibrationMs = 60000;

void Trace(std::string_view step) {
    if (JarLoader::LoggingEnabled) Log::Infof("JarLoader: {}", step);
}

// Returns a view, so the result must be used while the caller's text is still alive. Applied to
// texts on their way to the helper to bound their size.
std::string_view Cut(std::string_view text) { return utf8::CutToBytes(text, JarLoader::kMaxTextBytes); }

// True when the context and all five helper classes are present. The activity is not part of this
// test; calls that need one check for it themselves.
bool AllHandles(const NativeHelper& native) {
    if (!native.HasContext()) return false;
    for (auto helperClass : {HelperClass::AppInfo, HelperClass::LocalNotifications, HelperClass::SystemInfo,
                             HelperClass::Toasts, HelperClass::Vibration}) {
        if (!native.HasClass(helperClass)) return false;
    }
    return true;
}

/// The helper after initialisation.
std::shared_ptr<NativeHelper> Ready() {
    // Costs one flag test after the first call. Callers keep the returned shared pointer for the
    // length of their work, which holds the helper alive meanwhile.
    JarLoader::GetInstance();
    return SdkServices::Native();
}

// Rounds to the nearest whole number, so 419.6 gives 420. Stands in for the density and for both
// axis readings.
int EngineDpi() { return static_cast<int>(std::nearbyint(Screen::Dpi())); }

}  // namespace

void JarLoader::Awake() {
    // The first component to wake claims the flag; a later one finds it set and removes itself,
    // leaving a single live loader.
    if (ScriptReady) {
        Destroy(this);
        return;
    }
    ScriptReady = true;
}

void JarLoader::GetInstance() {
    if (ScriptInitialised) return;
    Trace("initialising");
    if (!ScriptReady) {
        // Without an engine no scene object is made, yet the helper is still looked up below, so
        // the static calls do not depend on a scene.
        if (Engine* engine = Engine::Instance()) {
            SceneObject& object = engine->GetScene().Create(kObjectName);
            object.SetPersistent(true);
            object.AddComponent<JarLoader>();
        }
        // Has to follow AddComponent: Awake destroys a component that finds this flag already set.
        // It also covers the case with no engine, where no Awake runs.
        ScriptReady = true;
    }
    auto native = SdkServices::Native();
    // Connects when any piece is missing. The result affects tracing alone, because the individual
    // calls test what they need; toasts can work while vibration is unavailable.
    if (!AllHandles(*native)) {
        if (native->Connect()) {
            Trace("connected to the helper library");
        } else {
            Trace("could not join the helper's runtime; every call falls back");
        }
    }
    // note: set whatever happened above, so a missing library is never looked for again.
    ScriptInitialised = true;
}

void JarLoader::DisplayToastMessage(std::string_view inString) {
    auto native = Ready();
    // Without the toast class the message is dropped with no error report.
    if (!native->HasClass(HelperClass::Toasts)) return;
    native->ToastsShow(Cut(inString), kToastLength);
}

void JarLoader::DoHapticFeedback(int type) {
    auto native = Ready();
    // Asks for an activity as well, which DoVibration does not, so haptics can fail where plain
    // vibration works.
    if (!native->HasClass(HelperClass::Vibration) || !native->HasContext() || !native->HasActivity()) {
        FirebaseAnalyticsManager::LogError("Haptic feedback error");
        return;
    }
    native->VibrationDoHapticFeedback(type);
}

int JarLoader::GetDensity() {
    auto native = Ready();
    if (!native->HasClass(HelperClass::SystemInfo) || !native->HasContext()) {
        FirebaseAnalyticsManager::LogError("Java DPI error");
        // The caller still gets a usable density, taken from the engine's screen, and the failure
        // is reported.
        return EngineDpi();
    }
    return native->SystemInfoGetDensity();
}

std::string JarLoader::GetPackageList(std::string_view searchString) {
    auto native = Ready();
    // An empty list can therefore mean that the helper was unavailable, not that nothing matched.
    if (!native->HasClass(HelperClass::AppInfo) || !native->HasContext()) return {};
    return native->AppInfoGetPackageList(Cut(searchString));
}

std::int64_t JarLoader::VibrationDuration(float miliseconds) {
    if (!(miliseconds > 0.0f)) return 0;  // note: also catches not-a-number
    // Capping the float first keeps the conversion in range, since converting infinity or a huge
    // float to an integer is undefined. The fraction is dropped: 250.7 gives 250, 0.9 gives 0, and
    // infinity gives 60000.
    return std::min(static_cast<std::int64_t>(std::min(miliseconds, 1e12f)), kMaxVibrationMs);
}

int JarLoader::VibrationAmplitude(float strength) {
    // Not-a-number would pass through the clamp below and make the integer conversion undefined,
    // so it becomes the weakest amplitude here.
    if (std::isnan(strength)) return 1;
    // Maps a strength of 0 to 1 onto 1 to 255. The first clamp keeps the value convertible, the
    // second sets the real limits: 0.5 gives 127.5 and rounds to 128, 0 is raised to 1, and 2
    // scales to 510, is held at 256 and ends as 255.
    const double scaled = std::clamp(static_cast<double>(strength) * 255.0, -1.0, 256.0);
    return std::clamp(static_cast<int>(std::nearbyint(scaled)), 1, 255);
}

void JarLoader::DoVibration(float miliseconds, float strength) {
    auto native = Ready();
    if (!native->HasClass(HelperClass::Vibration) || !native->HasContext()) {
        FirebaseAnalyticsManager::LogError("Vibration error");
        return;
    }
    // A zero or negative duration is still sent, as 0; it is not filtered out here.
    native->VibrationDoVibrate(VibrationDuration(miliseconds), VibrationAmplitude(strength));
}

void JarLoader::StopVibration() {
    auto native = Ready();
    // Stopping needs the class alone, so it does not depend on the context that starting requires.
    if (!native->HasClass(HelperClass::Vibration)) {
        FirebaseAnalyticsManager::LogError("Stop vibration error");
        return;
    }
    Log::Info("Stopping vibration..");
    native->VibrationStopVibrate();
}

std::int64_t JarLoader::GetAppInstallTimestamp() {
    auto native = Ready();
    if (!native->HasClass(HelperClass::AppInfo) || !native->HasContext()) {
        FirebaseAnalyticsManager::LogError("Install timestamp failure");
        // Marks failure; callers must test for -1 before using the result as a time.
        return -1;
    }
    return native->AppInfoGetInstallTimestamp();
}

std::int64_t JarLoader::GetMillisecondsSinceBoot() {
    auto native = Ready();
    if (!native->HasClass(HelperClass::SystemInfo)) {
        FirebaseAnalyticsManager::LogError("Miliseconds since boot failure");
        // The same failure marker as the install timestamp, though this reading needs no context.
        return -1;
    }
    return native->SystemInfoGetMillisecondsSinceBoot();
}

float JarLoader::GetXDPI() {
    auto native = Ready();
    if (!native->HasClass(HelperClass::SystemInfo) || !native->HasContext()) {
        FirebaseAnalyticsManager::LogError("Java XDPI error");
        // Both axes fall back to the same rounded screen value, so any difference between them is
        // lost.
        return static_cast<float>(EngineDpi());
    }
    return native->SystemInfoGetXDpi();
}

float JarLoader::GetYDPI() {
    auto native = Ready();
    if (!native->HasClass(HelperClass::SystemInfo) || !native->HasContext()) {
        FirebaseAnalyticsManager::LogError("Java YDPI error");
        return static_cast<float>(EngineDpi());
    }
    return native->SystemInfoGetYDpi();
}

std::string JarLoader::GetSelfPackageName() {
    auto native = Ready();
    // A placeholder and not a real package name, so code that compares or stores the result has to
    // allow for it.
    if (!native->HasClass(HelperClass::AppInfo) || !native->HasContext()) return "Unknown";
    return native->AppInfoGetSelfPackageName();
}

int JarLoader::AppRunId() {
    auto native = Ready();
    // Falls back without an error report, so kFallbackRunId is the caller's one sign that the
    // helper was not used.
    if (!native->HasClass(HelperClass::AppInfo) || !native->HasContext()) return kFallbackRunId;
    return native->AppInfoGetRunId();
}

std::int64_t JarLoader::GetAvailableMemory() {
    auto native = Ready();
    // The five memory getters share this pattern: the class alone is required, and otherwise the
    // system is read afresh. Figures fetched by separate calls may come from different moments, so
    // sums across them need not agree exactly.
    if (!native->HasClass(HelperClass::SystemInfo)) return SystemMemory::Read().available;
    return native->SystemInfoGetAvailableMemory();
}

std::int64_t JarLoader::GetUsedMemory() {
    auto native = Ready();
    if (!native->HasClass(HelperClass::SystemInfo)) return SystemMemory::Read().used;
    return native->SystemInfoGetUsedMemory();
}

std::int64_t JarLoader::GetTotalMemory() {
    auto native = Ready();
    if (!native->HasClass(HelperClass::SystemInfo)) return SystemMemory::Read().total;
    return native->SystemInfoGetTotalMemory();
}

std::int64_t JarLoader::GetMaxMemory() {
    auto native = Ready();
    if (!native->HasClass(HelperClass::SystemInfo)) return SystemMemory::Read().max;
    return native->SystemInfoGetMaxMemory();
}

std::int64_t JarLoader::GetFreeMemory() {
    auto native = Ready();
    if (!native->HasClass(HelperClass::SystemInfo)) return SystemMemory::Read().free;
    return native->SystemInfoGetFreeMemory();
}

void JarLoader::CancelToastMessage() {
    auto native = Ready();
    if (native->HasClass(HelperClass::Toasts)) native->ToastsHide();
}

void JarLoader::CreateNotificationGroup(std::string_view groupId, std::string_view groupName) {
    auto native = Ready();
    // Skipped silently when the helper is unavailable; the caller gets no result to check.
    if (native->HasClass(HelperClass::LocalNotifications) && native->HasContext())
        native->CreateNotificationGroup(Cut(groupId), Cut(groupName));
}

void JarLoader::CreateNotificationChannel(int channelId, std::string_view groupId,
                                          std::string_view channelName, std::string_view channelDescription,
                                          bool showOnStatusBar, bool playSound, bool showHeadsUp) {
    auto native = Ready();
    if (native->HasClass(HelperClass::LocalNotifications) && native->HasContext()) {
        // The group id is cut to the same limit as in CreateNotificationGroup, so an overlong id
        // still matches its group.
        native->CreateNotificationChannel(channelId, Cut(groupId), Cut(channelName), Cut(channelDescription),
                                          showOnStatusBar, playSound, showHeadsUp);
    }
}

void JarLoader::SendNotification(int notificationId, int channelId, std::string_view msgTitle,
                                 std::string_view msgBody, int sendAfterSeconds,
                                 std::string_view smallIconName, std::string_view largeIconName,
                                 bool dismissAfterTapped) {
    auto native = Ready();
    if (native->HasClass(HelperClass::LocalNotifications) && native->HasContext() && native->HasActivity()) {
        // A negative delay is raised to 0, so -5 is sent as 0 while 30 stays 30. The ids pass
        // through unchanged.
        native->SendNotification(notificationId, channelId, Cut(msgTitle), Cut(msgBody),
                                 std::max(sendAfterSeconds, 0), Cut(smallIconName), Cut(largeIconName),
                                 dismissAfterTapped);
    }
}

void JarLoader::CancelNotification(int notificationId) {
    auto native = Ready();
    // Requires the same three pieces as SendNotification, and otherwise does nothing. The id is
    // the one given when sending.
    if (native->HasClass(HelperClass::LocalNotifications) && native->HasContext() && native->HasActivity())
        native->CancelNotification(notificationId);
}

std::string JarLoader::GetLaunchIntentExtras() {
    auto native = Ready();
    // Needs the activity but not the context. An empty string is returned when the helper cannot
    // be asked.
    if (!native->HasClass(HelperClass::LocalNotifications) || !native->HasActivity()) return {};
    return native->GetLaunchIntentExtras();
}

}  // namespace tr
