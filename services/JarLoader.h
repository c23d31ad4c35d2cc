#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/scene/Component.h"
#include "platform/scene/EngineLocal.h"

namespace tr {

/// The game's bridge to the maker's native helper library (toasts, haptics, the display density,
/// installed sibling games, and a few calls no feature uses yet). Every operation makes sure the
/// bridge is initialised (once per run, never retried), then calls the library or takes its
/// fallback when the handles it needs are missing. Main thread only.
class JarLoader : public Component {
public:
    /// Name of the object that carries the bridge.
    static constexpr const char* kObjectName = "JarLoaderObj";
    /// Length code the game passes with every toast.
    static constexpr int kToastLength = 5;
    /// Run id answered without the library.
    static constexpr int kFallbackRunId = 48276;
    /// Longest text accepted for a toast, a search or a notification text, bytes.
    static constexpr std::size_t kMaxTextBytes = 1024;

    // note: the flags belong to the running engine, so each new engine (each test world) starts
    // with a bridge that was never initialised.
    /// When true the bridge writes its step-by-step debug log.
    static inline EngineLocal<bool> LoggingEnabled{false};
    /// The bridge's scene object exists.
    static inline EngineLocal<bool> ScriptReady{false};
    /// Initialisation has been attempted.
    static inline EngineLocal<bool> ScriptInitialised{false};

    void Awake() override;

    /// Makes sure initialisation has been attempted (effective once).
    static void GetInstance();

    // --- used by the game ---
    static void DisplayToastMessage(std::string_view inString);
    /// A haptic pulse; the game passes type 1.
    static void DoHapticFeedback(int type);
    /// Display density, dots per inch; without the library the engine's, rounded.
    static int GetDensity();
    /// Installed packages matching `searchString`, each followed by ","; empty when none.
    static std::string GetPackageList(std::string_view searchString);

    // --- offered by the bridge ---
    /// Vibrates for `miliseconds` (truncated; not-a-number and negatives count as 0) at `strength`
    /// 0..1 (× 255, rounded, clamped to 1..255).
    static void DoVibration(float miliseconds, float strength);
    static void StopVibration();
    /// Milliseconds since 1970-01-01 UTC; -1 without the library.
    static std::int64_t GetAppInstallTimestamp();
    static std::int64_t GetMillisecondsSinceBoot();
    static float GetXDPI();
    static float GetYDPI();
    static std::string GetSelfPackageName();
    static int AppRunId();
    /// Bytes.
    static std::int64_t GetAvailableMemory();
    static std::int64_t GetUsedMemory();
    static std::int64_t GetTotalMemory();
    static std::int64_t GetMaxMemory();
    static std::int64_t GetFreeMemory();
    static void CancelToastMessage();
    static void CreateNotificationGroup(std::string_view groupId, std::string_view groupName);
    static void CreateNotificationChannel(int channelId, std::string_view groupId,
                                          std::string_view channelName, std::string_view channelDescription,
                                          bool showOnStatusBar, bool playSound, bool showHeadsUp);
    static void SendNotification(int notificationId, int channelId, std::string_view msgTitle,
                                 std::string_view msgBody, int sendAfterSeconds,
                                 std::string_view smallIconName, std::string_view largeIconName,
                                 bool dismissAfterTapped);
    static void CancelNotification(int notificationId);
    static std::string GetLaunchIntentExtras();

    /// The duration and amplitude DoVibration passes to the library.
    static std::int64_t VibrationDuration(float miliseconds);
    static int VibrationAmplitude(float strength);
};

}  // namespace tr
