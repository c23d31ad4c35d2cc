/*
 * Turns a recorded run into text and back, and keeps one such file per course. CourseKey gives the
 * name under which Store writes and Load looks. Encode and Decode share a fixed line layout: four
 * header lines, one line per sample, then "end". Decode and Load build a local track and hand it
 * over once everything has passed, so a failed read leaves the caller's track as it was. PoseAt
 * replays the samples by their index, since no times are stored with them.
 */
#include "missions/GhostTrack.h"

#include <fmt/format.h>

#include <charconv>
#include <system_error>

#include "platform/core/ExactText.h"
#include "platform/core/Log.h"
#include "platform/core/WholeFile.h"

namespace tr {
namespace {

namespace fs = std::filesystem;

bool IsKeyCharacter(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; }

}  // namespace

GhostSample GhostTrack::PoseAt(float at) const {
    if (samples.empty()) return {};
    // At 1.25 s the place is 12.5, so index is 12 and t is 0.5: halfway between samples 12 and 13.
    // Negative times count as 0.
    const float place = std::max(at, 0.0f) * kSampleRate;
    const auto index = static_cast<std::size_t>(place);
    // Needs a following sample to blend with; a track of one sample therefore gives that sample at
    // any time.
    if (index + 1 >= samples.size()) return samples.back();
    const float t = place - static_cast<float>(index);
    const GhostSample& a = samples[index];
    const GhostSample& b = samples[index + 1];
    return {Vector3::Lerp(a.position, b.position, t), Quaternion::Slerp(a.rotation, b.rotation, t)};
}

// Type 0 with "Desert Run 2" gives "tt-desert-run-2". Names that differ just in case or in
// replaced characters share a key, and so a ghost. The limit counts the prefix too, and a
// multi-byte character becomes one '-' per byte.
std::string GhostTrack::CourseKey(int missionType, std::string_view missionName) {
    std::string key = missionType == 3 ? "pk-" : "tt-";
    for (const char c : missionName) {
        if (key.size() >= 64) break;
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        key += IsKeyCharacter(lower) ? lower : '-';
    }
    return key;
}

std::string GhostTrack::Encode() const {
    // Decode finds these lines by position, so a change of order or number here has to be made
    // there as well, with a new kVersion.
    std::string text = fmt::format("{} {}\ncourse {}\nseconds {}\nsamples {}\n", kMagic, kVersion, course,
                                   FloatBitsText(seconds), samples.size());
    for (const GhostSample& s : samples) {
        text +=
            fmt::format("s {} {} {} {} {} {} {}\n", FloatBitsText(s.position.x), FloatBitsText(s.position.y),
                        FloatBitsText(s.position.z), FloatBitsText(s.rotation.x), FloatBitsText(s.rotation.y),
                        FloatBitsText(s.rotation.z), FloatBitsText(s.rotation.w));
    }
    return text + "end\n";
}

bool GhostTrack::Decode(std::string_view text, GhostTrack& out, std::string& error) {
    std::vector<std::string_view> lines;
    // A final newline adds no empty line: "a\nb\n" and "a\nb" both give two lines.
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    auto fail = [&](std::string why) {
        error = std::move(why);
        return false;
    };
    // Five lines cover the fixed header indexes read below; the exact length is checked once the
    // sample count is known.
    if (lines.size() < 5 || lines[0] != fmt::format("{} {}", kMagic, kVersion))
        return fail("not a ghost of this version");
    GhostTrack track;
    const auto course = SplitWords(lines[1]);
    const auto seconds = SplitWords(lines[2]);
    const auto count = SplitWords(lines[3]);
    std::size_t samples = 0;
    // Accepts the characters and the length that CourseKey can produce.
    if (course.size() != 2 || course[0] != "course" || course[1].size() > 64 ||
        course[1].find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-") != std::string_view::npos)
        return fail("bad course line");
    track.course = std::string(course[1]);
    if (seconds.size() != 2 || seconds[0] != "seconds" || !ParseFloatBits(seconds[1], track.seconds) ||
        track.seconds <= 0.0f)
        return fail("bad seconds line");
    // The count is bounded before it is used as a line index below.
    if (count.size() != 2 || count[0] != "samples" ||
        std::from_chars(count[1].data(), count[1].data() + count[1].size(), samples).ec != std::errc() ||
        samples == 0 || samples > kMaxSamples)
        return fail("bad sample count");
    // With 3 samples, lines[4] to lines[6] hold them and lines[7] must be "end", so at least 8
    // lines are needed.
    if (lines.size() < samples + 5 || lines[4 + samples] != "end") return fail("truncated");
    for (std::size_t i = 0; i < samples; ++i) {
        const auto w = SplitWords(lines[4 + i]);
        GhostSample s;
        if (w.size() != 8 || w[0] != "s" || !ParseFloatBits(w[1], s.position.x) ||
            !ParseFloatBits(w[2], s.position.y) || !ParseFloatBits(w[3], s.position.z) ||
            !ParseFloatBits(w[4], s.rotation.x) || !ParseFloatBits(w[5], s.rotation.y) ||
            !ParseFloatBits(w[6], s.rotation.z) || !ParseFloatBits(w[7], s.rotation.w))
            return fail(fmt::format("bad sample {}", i + 1));
        track.samples.push_back(s);
    }
    out = std::move(track);
    return true;
}

fs::path GhostTrack::PathOf(const fs::path& dataFolder, std::string_view course) {
    return dataFolder / "ghosts" / (std::string(course) + ".ghost");
}

bool GhostTrack::Load(const fs::path& dataFolder, std::string_view course, GhostTrack& out) {
    const fs::path path = PathOf(dataFolder, course);
    std::string text, error;
    const WholeFile::ReadStatus status = WholeFile::Read(path, kMaxFileBytes, text, error);
    // A course without a ghost is the normal first visit, so this case is not logged.
    if (status == WholeFile::ReadStatus::Missing) return false;
    GhostTrack track;
    // The course named inside the file must match too, which catches a ghost file that was renamed
    // or copied to another course.
    if (status != WholeFile::ReadStatus::Ok || !Decode(text, track, error) || track.course != course) {
        Log::Warningf("Ghost: ignoring the ghost file {}: {}", path.string(),
                      error.empty() ? "it belongs to another course" : error);
        return false;
    }
    out = std::move(track);
    return true;
}

bool GhostTrack::Store(const fs::path& dataFolder) const {
    const fs::path path = PathOf(dataFolder, course);
    std::error_code ec;
    // The error code is not looked at here: if the folder cannot be made, the write below fails
    // and reports it.
    fs::create_directories(path.parent_path(), ec);
    // The limit holds for new files alone. With 64 ghosts kept, a course that has one can still
    // replace it, while a course without one is refused.
    if (!fs::exists(path, ec)) {
        std::size_t kept = 0;
        for (const auto& entry : fs::directory_iterator(path.parent_path(), ec))
            kept += entry.path().extension() == ".ghost" ? 1 : 0;
        if (kept >= kMaxFiles) {
            Log::Warningf("Ghost: {} ghosts are kept already; the run on {} keeps none", kMaxFiles, course);
            return false;
        }
    }
    std::string error;
    if (!WholeFile::Write(path, Encode(), error)) {
        Log::Warningf("Ghost: cannot keep the ghost of {}: {}", course, error);
        return false;
    }
    return true;
}

}  // namespace tr
