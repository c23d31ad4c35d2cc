/*
 * Collects engine log lines in a bounded list and draws them on labels, opened by a sequence of
 * pointer releases. HandleLog may run on any thread and touches only stored data under mutex_;
 * Update runs per frame, feeds releases to the pattern while the console is hidden, and calls
 * Refresh, which copies the data under the lock and then sets the labels. Only the instance that
 * registers itself in Awake listens, tracks input or draws.
 */
#include "devtools/DebugLogger.h"

#include <fmt/format.h>

#include <algorithm>

#include "devtools/PicturesFolder.h"
#include "platform/core/Color.h"
#include "platform/core/Profile.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/core/Settings.h"
#include "platform/input/Input.h"
#include "platform/render/PngFile.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Singleton.h"
#include "platform/ui/Label.h"

namespace tr {
namespace {

constexpr const char* kDefaultUnlockCode = "3141441231132113";
/// Lines starting with this are the engine's own and are never kept.
constexpr std::string_view kEditorPrefix = "Editor:";

Color SeverityColor(LogSeverity severity) {
    switch (severity) {
        case LogSeverity::Log:
            return Color::White();
        case LogSeverity::Warning:
            return Color(1.0f, 0.85f, 0.2f, 1.0f);
        // Error and the remaining severities share the red.
        default:
            return Color(1.0f, 0.35f, 0.3f, 1.0f);
    }
}

/// "xx " marks the lines that went wrong (errors, asserts, exceptions), "** " the others.
std::string Prefixed(const LogStorage& line) {
    // Relies on the enum order: each severity from Error upward counts as a failure.
    return (line.StringType >= LogSeverity::Error ? "xx " : "** ") + line.VisibleString;
}

}  // namespace

void DebugLogger::DeclareSettings() { tr::Settings::Declare({kUnlockSetting, kDefaultUnlockCode, true}); }

// Only the band from one half to three quarters of each axis counts, edges excluded; the rest
// falls through to '2'. On a 1000x800 screen, (600, 500) gives '3', (100, 500) gives '4', (600,
// 100) gives '1', and (900, 700) gives '2' because it lies beyond both bands.
char DebugLogger::DigitFor(float x, float y, float screenWidth, float screenHeight) {
    const bool a = screenWidth / 2.0f < x && x < screenWidth * 0.75f;
    const bool b = screenHeight / 2.0f < y && y < screenHeight * 0.75f;
    if (a && b) return '3';
    if (b) return '4';
    if (a) return '1';
    return '2';
}

void DebugLogger::Awake() {
    // A second console leaves here with registered_ false, which keeps OnEnable and Update idle
    // for it.
    if (!RegisterPersistentInstance(Instance, this)) return;
    registered_ = true;
    unlockCode_ = tr::Settings::GetString(kUnlockSetting, kDefaultUnlockCode);
    Refresh();
}

void DebugLogger::OnEnable() {
    // The token doubles as the "already listening" flag, so enabling twice does not add a second
    // listener.
    if (!registered_ || listenerToken_ >= 0) return;
    // note: the listener runs on whichever thread logged and must never log itself.
    listenerToken_ = Log::AddListener([this](const LogEntry& entry) { HandleLog(entry); });
}

void DebugLogger::OnDisable() {
    // Makes a repeated call harmless: OnDestroy calls this again even if the console was already
    // disabled.
    if (listenerToken_ < 0) return;
    Log::RemoveListener(listenerToken_);
    listenerToken_ = -1;
}

void DebugLogger::OnDestroy() {
    OnDisable();
    UnregisterInstance(Instance, this);
}

void DebugLogger::HandleLog(const LogEntry& entry) {
    std::lock_guard lock(mutex_);
    if (entry.message == lastMessage) {
        repeatedMessageCounter += 1;
    } else {
        repeatedMessageCounter = 0;
    }
    // The first copy of a message has count 0, so with a cut-off of 5 the counts 0 to 4 are stored
    // and the sixth copy in a row is dropped. A dropped copy also leaves an open details view
    // alone.
    if (repeatedMessageCounter >= Settings.RepeatedMessageCutOff) return;
    // Storing a line can shift the indices when old lines are trimmed, so the view falls back to
    // the list rather than show another line's details.
    targetingMessage = false;
    targetingMessageID = -1;
    if (std::string_view(entry.message).substr(0, kEditorPrefix.size()) != kEditorPrefix)
        logData_.push_back(LogStorage{entry.message, entry.severity, entry.stackTrace});
    // Clamped before the cast, since a negative limit would become a huge unsigned number and the
    // list would never be trimmed.
    const auto limit = static_cast<std::size_t>(std::max(Settings.MaxLinesVisible, 0));
    while (logData_.size() > limit)
        logData_.erase(logData_.begin());
    lastMessage = entry.message;
}

std::vector<LogStorage> DebugLogger::LogData() const {
    std::lock_guard lock(mutex_);
    return logData_;
}

void DebugLogger::Update() {
    TR_PROFILE_SCOPE("DebugLogger.Update");
    if (!registered_) return;
    if (!IsVisible) TrackPattern();
    // Lines logged on other threads reach the labels through this per-frame call; HandleLog itself
    // never touches the UI.
    Refresh();
}

void DebugLogger::TrackPattern() {
    // With AllowReopen off, the pattern works only until the console has been opened once.
    if (buttonToggle > 0 && !Settings.AllowReopen) return;
    const float width = static_cast<float>(Screen::Width());
    const float height = static_cast<float>(Screen::Height());
    if (Input::GetMouseButtonUp(0)) {
        const Vector2 mouse = Input::MousePosition();
        AddDigit(DigitFor(mouse.x, mouse.y, width, height));
    }
    for (const Touch& touch : Input::Touches()) {
        // Touches made from the mouse are skipped because the mouse release above already added
        // their digit; counting both would spoil the pattern.
        if (touch.phase == TouchPhase::Ended && !touch.fromMouse)
            AddDigit(DigitFor(touch.position.x, touch.position.y, width, height));
    }
}

void DebugLogger::AddDigit(char digit) {
    buttonString.push_back(digit);
    // The buffer is a sliding window as long as the code, so a wrong digit needs no restart: for a
    // code "1234", entering 4, 1, 2, 3, 4 drops the first 4 and matches. The minimum of 1 keeps
    // the buffer bounded when the code is empty, and an empty code never opens the console.
    const std::size_t length = std::max<std::size_t>(unlockCode_.size(), 1);
    while (buttonString.size() > length)
        buttonString.erase(buttonString.begin());
    if (!unlockCode_.empty() && buttonString == unlockCode_) {
        buttonString.clear();
        forceOpen();
    }
}

void DebugLogger::forceOpen() {
    // Counts only a change from hidden to visible, not a repeated call on an open console.
    if (!IsVisible) buttonToggle += 1;
    IsVisible = true;
    Refresh();
}

void DebugLogger::Close() {
    IsVisible = false;
    targetingMessage = false;
    Refresh();
}

void DebugLogger::ToggleDetails() {
    std::lock_guard lock(mutex_);
    // Details need a line to show, so with an empty list the view stays on the list.
    targetingMessage = !targetingMessage && !logData_.empty();
    targetingMessageID = targetingMessage ? static_cast<int>(logData_.size()) - 1 : -1;
}

void DebugLogger::Refresh() {
    if (SceneObject* page = consolePage.Get()) page->SetActive(IsVisible);
    if (!IsVisible) return;
    // note: copied first; a label that logs while it is set must not wait for the console's lock.
    std::vector<LogStorage> lines;
    int target = -1;
    {
        std::lock_guard lock(mutex_);
        lines = logData_;
        target = targetingMessage ? targetingMessageID : -1;
    }
    if (Label* title = titleLabel.Get()) title->SetText(kTitle);
    std::vector<std::pair<std::string, Color>> shown;
    // The index is checked against the copied lines; one out of range shows the list instead.
    if (target >= 0 && target < static_cast<int>(lines.size())) {
        const LogStorage& line = lines[static_cast<std::size_t>(target)];
        shown.emplace_back(Prefixed(line), SeverityColor(line.StringType));
        std::string trace = line.StackTrace;
        // Splits the trace at line breaks until the labels run out. For "a\nb", end is 1 and then
        // 3, the text size standing in for "not found", and start becomes 4, which ends the loop.
        for (std::size_t start = 0; start < trace.size() && shown.size() < lineLabels.size();) {
            const std::size_t end = std::min(trace.find('\n', start), trace.size());
            shown.emplace_back("   " + trace.substr(start, end - start), Color(0.7f, 0.7f, 0.7f, 1.0f));
            start = end + 1;
        }
    } else {
        for (const LogStorage& line : lines)
            shown.emplace_back(Prefixed(line), SeverityColor(line.StringType));
    }
    for (std::size_t i = 0; i < lineLabels.size(); ++i) {
        Label* label = lineLabels[i].Get();
        if (!label) continue;
        const bool used = i < shown.size();
        // Labels past the last shown line are blanked, or they would keep text from an earlier,
        // longer view.
        label->SetText(used ? shown[i].first : "");
        if (used) label->SetColor(shown[i].second);
    }
}

void DebugLogger::doScreenie() {
    Engine* engine = Engine::Instance();
    EngineBackend* backend = engine ? engine->Backend() : nullptr;
    const std::string path =
        (PicturesFolder() / fmt::format("DebugLogger_{:.4f}.png", Random::Value())).string();
    // Captures the path by value because the backend may call it after this method has returned.
    // The preset error text serves the null frame, where Write is not reached.
    auto write = [path](const Image* frame) {
        std::string error = "no frame is drawn in this run";
        if (!frame || !PngFile::Write(path, *frame, &error)) {
            Log::Errorf("Screenie failed: {}", error);
        } else {
            Log::Infof("Screenie written to {}", path);
        }
        Log::Info("Screenie Attempted...");
    };
    if (!backend) {
        // With no backend there is no frame to wait for, so the failure is logged immediately.
        write(nullptr);
        return;
    }
    backend->CaptureNextFrame(write);
}

}  // namespace tr
