/*
 * Captures a run while it is played, or feeds a captured one back, through the input tap and the
 * frame delta hook. The frame loop asks for a delta before each tick, so the recorder opens a
 * frame in Delta, fills it in OnPoll and closes it at the next Delta or in Finish. Its text grows
 * in memory and reaches the disk only in Finish. A replay looks each frame up by number and puts
 * the recorded delta and events in place of the live ones.
 */
#include "app/Recording.h"

#include <stdlib.h>

#include <cstdio>
#include <system_error>

#include "platform/core/DataPaths.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/core/WholeFile.h"
#include "platform/net/HttpClient.h"
#include "platform/sdk/SdkWorker.h"

namespace tr {
namespace {

namespace fs = std::filesystem;

RecordedScreen CurrentScreen() {
    return {Screen::Width(), Screen::Height(), Screen::Dpi(), Screen::FullScreen()};
}

/// The answers of other threads come on fixed frames: the SDK workers follow the frames' clock and
/// the advert network draws from the seed; downloads never start.
void UseDeterministicServices(std::uint64_t seed) {
    SdkWorker::UseSteppedClock(true);
    // A seed already in the settings wins. The mask keeps the low 31 bits, so the int is never
    // negative: seed 0x80000005 becomes 5.
    if (!Settings::HasValue("ads.local.seed"))
        Settings::SetInt("ads.local.seed", static_cast<int>(seed & 0x7fffffff));
    Settings::SetInt(HttpClient::kOfflineSetting, 1);
}

/// Logs the SDKs append to and never read back; a replay does without them.
bool IsAppendOnlyLog(const fs::path& path) {
    return path.extension() == ".jsonl" || path.extension() == ".part";
}

}  // namespace

// Prints nothing itself: the reason goes to `error` and the caller adds the path. `out` changes
// only when the whole text decodes.
bool LoadRecording(const fs::path& path, Recording& out, std::string& error) {
    std::string text;
    std::string readError;
    switch (WholeFile::Read(path, Recording::kMaxBytes, text, readError)) {
        case WholeFile::ReadStatus::Ok:
            break;
        case WholeFile::ReadStatus::TooLarge:
            error =
                "the recording is larger than the " + std::to_string(Recording::kMaxBytes) + " bytes allowed";
            return false;
        case WholeFile::ReadStatus::Missing:
            error = "there is no such file";
            return false;
        case WholeFile::ReadStatus::Failed:
            error = "cannot read it: " + readError;
            return false;
    }
    return RecordingFile::Decode(text, out, error);
}

// ---- recording ------------------------------------------------------------------------------------

class RunRecording::Recorder : public InputTap, public FrameDeltaHook {
public:
    explicit Recorder(std::string path) : path_(std::move(path)) {}

    /// Notes the run's start: its seed, first scene and the data folder's files as they are now.
    void Begin(const AppOptions& options) {
        header_.seed = options.seed;
        header_.windowWidth = options.windowWidth;
        header_.windowHeight = options.windowHeight;
        header_.demo = options.demo;
        header_.map = options.viewerMap;
        header_.showPage = options.showPage;
        const fs::path folder =
            options.dataDir.empty() ? DataPaths::DefaultDataDir() : fs::path(options.dataDir);
        TakeStartFiles(folder);
        // Only the length is kept, for the size check in CloseFrame. Finish encodes the header
        // again, so header_ must stay as it is from here on.
        written_ = RecordingFile::EncodeHeader(header_).size();
    }

    float Delta(long long frameIndex, float proposed) override {
        // The previous frame can get no more events once the next delta is asked for. Loop index 0
        // becomes frame 1, the numbering of the file. Once full_ is set no frame is opened, but
        // the run itself plays on.
        CloseFrame();
        if (!full_) {
            open_ = true;
            frame_ = RecordedFrame{};
            frame_.delta = proposed;
            frameNumber_ = frameIndex + 1;
        }
        return proposed;
    }

    void OnPoll(std::vector<InputEvent>& events) override {
        // Events polled before the first frame, or after the size limit was met, belong to no
        // frame and are not kept.
        if (!open_) return;
        const RecordedScreen screen = CurrentScreen();
        // The screen is stored only when it differs from the last one stored, so a window that
        // never changes gives a single entry, in the first frame polled.
        if (!lastScreen_ || !(*lastScreen_ == screen)) {
            frame_.screen = screen;
            lastScreen_ = screen;
        }
        frame_.events.insert(frame_.events.end(), events.begin(), events.end());
    }

    bool Finish() {
        // The last frame has no following Delta to close it. The end line then counts the frames
        // kept, not the frames run, so a recording stopped by the size limit still decodes.
        CloseFrame();
        std::string text = RecordingFile::EncodeHeader(header_);
        text += body_;
        text += RecordingFile::EncodeEnd(frames_);
        std::string error;
        if (!WholeFile::Write(path_, text, error)) {
            std::fprintf(stderr, "torusrider: cannot write the recording '%s': %s\n", path_.c_str(),
                         error.c_str());
            return false;
        }
        Log::Infof("Recording of {} frames written to {} ({} bytes)", frames_, path_, text.size());
        return true;
    }

private:
    void TakeStartFiles(const fs::path& folder) {
        std::error_code ec;
        std::size_t total = 0;
        // An error ends the walk without failing the recording; a folder that does not exist yet
        // simply gives no starting files.
        for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (!it->is_regular_file(ec) || IsAppendOnlyLog(it->path())) continue;
            // Names are kept relative and with forward slashes, so a replay can put them under
            // another folder: "data/a/b.json" in folder "data" becomes "a/b.json".
            const std::string name = it->path().lexically_relative(folder).generic_string();
            std::string bytes, error;
            if (!RecordingFile::IsSafeFileName(name)) {
                Log::Warningf("Recording: the data file '{}' has a name a replay cannot use; left out", name);
                continue;
            }
            // A file that would pass the total is skipped and not counted, so a smaller one found
            // later may still fit.
            if (WholeFile::Read(it->path(), Recording::kMaxFileBytes, bytes, error) !=
                    WholeFile::ReadStatus::Ok ||
                total + bytes.size() > Recording::kMaxStartBytes) {
                Log::Warningf("Recording: the data file '{}' is left out ({}); a replay may differ", name,
                              error.empty() ? "the starting files are too large together" : error);
                continue;
            }
            total += bytes.size();
            header_.startFiles.push_back({name, std::move(bytes)});
        }
    }

    // Encodes the open frame and adds it to the body. Calling it with no frame open does nothing,
    // which lets both Delta and Finish call it freely.
    void CloseFrame() {
        if (!open_) return;
        open_ = false;
        std::string text = RecordingFile::EncodeFrame(frameNumber_, frame_);
        // The 64 spare bytes leave room for the end line, which takes at most 24: "end ", 19
        // digits and the newline.
        if (written_ + body_.size() + text.size() + 64 > Recording::kMaxBytes) {
            // why: a replay refuses files past the bound, so the recording stops at the last whole frame.
            Log::Errorf("Recording: the file reached its {} byte limit; frames after {} are not kept",
                        Recording::kMaxBytes, frames_);
            full_ = true;
            return;
        }
        body_ += text;
        frames_ = frameNumber_;
    }

    std::string path_;
    Recording header_;
    // Length of the encoded header, bytes.
    std::size_t written_ = 0;
    std::string body_;
    RecordedFrame frame_;
    // Number of the frame opened last, counted from 1; frames_ is the last one that made it into
    // body_.
    std::int64_t frameNumber_ = 0;
    std::int64_t frames_ = 0;
    std::optional<RecordedScreen> lastScreen_;
    bool open_ = false;
    bool full_ = false;
};

// ---- replay ---------------------------------------------------------------------------------------

class RunRecording::Replayer : public InputTap, public FrameDeltaHook {
public:
    explicit Replayer(Recording recording) : recording_(std::move(recording)) {}

    /// The run's options as the recorded run had them, with a data folder holding its starting files.
    bool Apply(AppOptions& options) {
        options.seed = recording_.seed;
        options.seedGiven = true;
        options.windowWidth = recording_.windowWidth;
        options.windowHeight = recording_.windowHeight;
        options.demo = recording_.demo;
        options.viewerMap = recording_.map;
        options.showPage = recording_.showPage;
        options.headless = true;
        options.realtime = false;
        // The loop stops after the last recorded frame. Zero would mean "run until closed", so
        // Prepare turns away a recording without frames before it gets here.
        options.frames = static_cast<long long>(recording_.frames.size());
        return PrepareDataFolder(options);
    }

    float Delta(long long frameIndex, float proposed) override {
        // Past the recorded frames the loop's own delta stands; within them the proposal is
        // ignored.
        if (frameIndex < 0 || static_cast<std::size_t>(frameIndex) >= recording_.frames.size())
            return proposed;
        return recording_.frames[static_cast<std::size_t>(frameIndex)].delta;
    }

    void OnPoll(std::vector<InputEvent>& events) override {
        // note: whatever else fed input this frame (a device, a script, a program) gives way.
        events.clear();
        // This count is 1 during the first frame, while Delta's index is 0, hence the `frame - 1`
        // below. Outside the recorded range the events stay cleared.
        const std::int64_t frame = Time::FrameCount();
        if (frame < 1 || static_cast<std::size_t>(frame) > recording_.frames.size()) return;
        const RecordedFrame& recorded = recording_.frames[static_cast<std::size_t>(frame - 1)];
        // Set before the events are handed on, so whatever handles them sees the recorded size. It
        // holds until a later frame carries another screen.
        if (recorded.screen) {
            Screen::SetSize(recorded.screen->width, recorded.screen->height);
            Screen::SetDpi(recorded.screen->dpi);
            Screen::SetFullScreen(recorded.screen->fullScreen);
        }
        events = recorded.events;
    }

    void Finish() {
        // Only a folder made by this replay is removed; one named by the user stays. A second
        // call, from the destructor after Finish, is harmless because errors are ignored.
        if (ownFolder_.empty()) return;
        std::error_code ec;
        fs::remove_all(ownFolder_, ec);
    }

private:
    bool PrepareDataFolder(AppOptions& options) {
        std::error_code ec;
        fs::path folder;
        if (options.dataDir.empty()) {
            // mkdtemp replaces the X's in place, so it needs a writable buffer, and `pattern`
            // names the new folder afterwards.
            std::string pattern = (fs::temp_directory_path(ec) / "torusrider-replay-XXXXXX").string();
            if (ec || !mkdtemp(pattern.data())) {
                std::fprintf(stderr, "torusrider: cannot make a data folder for the replay\n");
                return false;
            }
            folder = ownFolder_ = pattern;
        } else {
            // why: the replay starts from the recorded files and must never write over a player's data.
            folder = options.dataDir;
            if (fs::exists(folder, ec) && !fs::is_empty(folder, ec)) {
                std::fprintf(stderr,
                             "torusrider: a replay needs an empty (or new) data folder; '%s' holds files\n",
                             options.dataDir.c_str());
                return false;
            }
        }
        for (const RecordedFile& file : recording_.startFiles) {
            // Decoding has refused names with ".." or a leading "/", so the join stays below
            // `folder`; an absolute name would have replaced it.
            const fs::path target = folder / fs::path(file.name);
            std::string error;
            fs::create_directories(target.parent_path(), ec);
            if (!WholeFile::Write(target, file.bytes, error)) {
                std::fprintf(stderr, "torusrider: cannot write '%s' for the replay: %s\n", target.c_str(),
                             error.c_str());
                return false;
            }
        }
        // Handed back through the options, so the run opens the folder just filled.
        options.dataDir = folder.string();
        return true;
    }

    Recording recording_;
    fs::path ownFolder_;
};

// ---- the run ------------------------------------------------------------------------------------

RunRecording::RunRecording() = default;
RunRecording::~RunRecording() {
    // note: a run that stopped early still leaves no replay folder behind.
    if (replayer_) replayer_->Finish();
}

bool RunRecording::Active() const { return recorder_ || replayer_; }

bool RunRecording::Prepare(AppOptions& options) {
    if (!options.replay.empty() && (!options.record.empty() || !options.inputScript.empty())) {
        std::fprintf(stderr,
                     "torusrider: --replay plays the recorded input alone (no --record or --input-script)\n");
        return false;
    }
    if (!options.replay.empty()) {
        Recording recording;
        std::string error;
        if (!LoadRecording(options.replay, recording, error)) {
            std::fprintf(stderr, "torusrider: cannot replay '%s': %s\n", options.replay.c_str(),
                         error.c_str());
            return false;
        }
        if (recording.frames.empty()) {
            std::fprintf(stderr, "torusrider: cannot replay '%s': it holds no frames\n",
                         options.replay.c_str());
            return false;
        }
        replayer_ = std::make_unique<Replayer>(std::move(recording));
        // On failure the replayer is kept, so that the destructor still removes a folder that was
        // only partly filled.
        if (!replayer_->Apply(options)) return false;
        // Read after Apply, which has put the recorded seed into the options.
        seed_ = options.seed;
        return true;
    }
    if (!options.record.empty()) {
        recorder_ = std::make_unique<Recorder>(options.record);
        recorder_->Begin(options);
        seed_ = options.seed;
    }
    return true;
}

// The feed gets a raw pointer to an object owned here, so Finish must take the tap off before this
// object goes away.
void RunRecording::Attach() {
    if (recorder_) {
        InputFeed::SetTap(recorder_.get());
    } else if (replayer_) {
        InputFeed::SetTap(replayer_.get());
    } else {
        return;
    }
    UseDeterministicServices(seed_);
}

FrameDeltaHook* RunRecording::DeltaHook() {
    if (recorder_) return recorder_.get();
    return replayer_.get();
}

bool RunRecording::Finish() {
    // Taken off first, so no poll reaches a recorder that is being closed. A run that does not
    // record returns true.
    InputFeed::SetTap(nullptr);
    if (replayer_) replayer_->Finish();
    return !recorder_ || recorder_->Finish();
}

}  // namespace tr
