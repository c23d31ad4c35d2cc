#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tr {

class Label;
class SceneObject;

/// How the log console keeps and shows its lines.
struct LoggerSettings {
    /// The tap pattern opens the console again after it was closed.
    bool AllowReopen = true;
    /// Kept for the scene's sake: the console always starts hidden and opens on its pattern.
    bool StartHidden = false;
    int MaxLinesVisible = 20;
    /// Gap between lines, UI units.
    float LabelSpacing = 4.0f;
    /// Text size of the lines, UI units.
    int FontSize = 18;
    /// A message repeated this many times in a row is no longer stored.
    int RepeatedMessageCutOff = 5;
};

/// One stored log line.
struct LogStorage {
    std::string VisibleString;
    LogSeverity StringType = LogSeverity::Log;
    std::string StackTrace;
};

/// The on-screen log console over everything, for a shipped build: it keeps the engine's last
/// log lines (a message repeated in a row is stored at most RepeatedMessageCutOff times) and
/// opens when the player releases the pointer in the unlock pattern, one digit per release by
/// the screen quarter it lands in. The unlock code is a secret setting. One console lives for
/// the whole run; a second one destroys itself. Log lines may arrive on any thread.
class DebugLogger : public Component {
public:
    /// Setting that holds the unlock pattern.
    static constexpr const char* kUnlockSetting = "devtools.logger_unlock_code";
    static constexpr const char* kTitle = "Logger active. Click for detailed information.";

    static inline Handle<DebugLogger> Instance;

    /// Registers the unlock setting (secret) with its default.
    static void DeclareSettings();
    /// The pattern digit of a release at pixel (x, y) from the bottom-left corner.
    static char DigitFor(float x, float y, float screenWidth, float screenHeight);

    // --- scene values ---
    LoggerSettings Settings;
    /// The console's page, the title line and one label per line (MaxLinesVisible of them).
    Handle<SceneObject> consolePage;
    Handle<Label> titleLabel;
    std::vector<Handle<Label>> lineLabels;

    // --- state ---
    bool IsVisible = false;
    /// The pattern entered so far.
    std::string buttonString;
    int repeatedMessageCounter = 0;
    std::string lastMessage;
    /// Showing one line's details (its stack trace) instead of the list.
    bool targetingMessage = false;
    int targetingMessageID = -1;
    /// Times the console was opened.
    int buttonToggle = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    /// One line from the engine's log.
    void HandleLog(const LogEntry& entry);
    /// The stored lines, oldest first.
    std::vector<LogStorage> LogData() const;

    void forceOpen();
    void Close();
    /// The title line: switches between the list and the newest line's details.
    void ToggleDetails();
    /// Writes a picture of the next frame drawn into the user's pictures folder.
    void doScreenie();

private:
    void TrackPattern();
    void AddDigit(char digit);
    void Refresh();

    mutable std::mutex mutex_;
    std::vector<LogStorage> logData_;
    std::string unlockCode_;
    int listenerToken_ = -1;
    bool registered_ = false;
};

}  // namespace tr
