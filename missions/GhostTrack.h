#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

namespace tr {

/// One pose of the player's vehicle body in a recorded course run.
struct GhostSample {
    /// World position, metres.
    Vector3 position;
    Quaternion rotation;
};

/// The best finished run of one course: the vehicle body's pose sampled at a fixed rate from the
/// end of the countdown, and the time the course took. Kept in the data folder as
/// "ghosts/<course>.ghost"; a damaged file is ignored (logged) and never touches the save.
struct GhostTrack {
    static constexpr std::string_view kMagic = "torusrider-ghost";
    static constexpr int kVersion = 1;
    /// Samples a second.
    static constexpr float kSampleRate = 10.0f;
    /// Most samples kept: ten minutes of a course. A longer run keeps no ghost.
    static constexpr std::size_t kMaxSamples = 6000;
    /// Largest ghost file read, bytes.
    static constexpr std::size_t kMaxFileBytes = 512u * 1024u;
    /// Most ghost files kept in the data folder (one per course).
    static constexpr std::size_t kMaxFiles = 64;

    /// The course's key, see CourseKey.
    std::string course;
    /// Seconds from the end of the countdown to the finish.
    float seconds = 0.0f;
    std::vector<GhostSample> samples;

    /// The pose `seconds` into the run, between the two nearest samples (the last one after the end).
    GhostSample PoseAt(float seconds) const;

    /// A file-name-safe key of a course: the kind ("tt" time trial, "pk" parkour) and the course's
    /// name in lower-case letters and digits, other characters as '-', at most 64 bytes.
    static std::string CourseKey(int missionType, std::string_view missionName);

    std::string Encode() const;
    /// False, with `error` saying what is wrong, on a damaged text; `out` is then left alone.
    static bool Decode(std::string_view text, GhostTrack& out, std::string& error);

    /// "<dataFolder>/ghosts/<course>.ghost".
    static std::filesystem::path PathOf(const std::filesystem::path& dataFolder, std::string_view course);
    /// The stored ghost of `course`; false when there is none or it is damaged (logged).
    static bool Load(const std::filesystem::path& dataFolder, std::string_view course, GhostTrack& out);
    /// Stores this ghost over the course's old one. False (logged) when it cannot be written or
    /// the folder already holds kMaxFiles ghosts of other courses.
    bool Store(const std::filesystem::path& dataFolder) const;
};

}  // namespace tr
