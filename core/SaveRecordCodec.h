#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/AnalyticsStore.h"
#include "core/NrbfObject.h"
#include "core/SaveCipher.h"
#include "core/SettingsStore.h"

namespace tr {

/// Turns the settings and progress records into the text kept in the stored preferences and
/// back: the record as a binary object stream (members by name, in their fixed order), the
/// writer's whole buffer in Base64, the XOR scramble, form URL encoding.
class SaveRecordCodec {
public:
    /// Class names written into the stream (any name is accepted when reading).
    static constexpr const char* kSettingsClassName = "SettingsStore";
    static constexpr const char* kAnalyticsClassName = "AnalyticsStore";
    static constexpr const char* kControlMethodsClassName = "ControlMethods";
    /// Longest stored text decoded, characters: enough for the largest stream the reader accepts
    /// with every character escaped as two UTF-8 bytes.
    static constexpr std::size_t kMaxStoredTextLength = 6 * 4 * ((64u * 1024u + 2) / 3);

    /// The step that failed when a record could not be turned into stored text.
    enum class EncodeFailure { None, Serialisation, Base64 };

    static NrbfObject ToObject(const SettingsStore& record);
    static NrbfObject ToObject(const AnalyticsStore& record);
    /// Fills `outRecord` from an object of the stream, matching members by name. False with a
    /// reason (and `outRecord` unchanged) when a member is missing or of another type, or the
    /// control method is not a known value. Members the record does not know are ignored.
    static bool FromObject(const NrbfObject& object, SettingsStore& outRecord, std::string& outReason);
    static bool FromObject(const NrbfObject& object, AnalyticsStore& outRecord, std::string& outReason);

    /// The stored text of `object`. False with the failed step and a reason; `outText` is then
    /// empty.
    static bool Encode(const NrbfObject& object, const SaveCipher& cipher, std::string& outText,
                       EncodeFailure& outFailure, std::string& outReason);
    /// Reads stored text back into an object. An empty text (or one that decodes to nothing)
    /// gives true with `outObject` empty: the caller keeps its defaults. False with a reason when
    /// the text is not a stored record under this cipher.
    static bool Decode(std::string_view storedText, const SaveCipher& cipher,
                       std::optional<NrbfObject>& outObject, std::string& outReason);
};

}  // namespace tr
