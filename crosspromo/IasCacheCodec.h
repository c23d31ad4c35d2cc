#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "crosspromo/AdRecords.h"

namespace tr {

/// The cached catalogue's storage form: a versioned little-endian binary layout of the three
/// record kinds, as standard Base64 text with padding. Decoding treats the text as hostile:
/// every count and length is bounded and checked against the bytes that remain.
class IasCacheCodec {
public:
    /// Bounds of a decoded catalogue.
    static constexpr std::uint32_t kMaxFiles = 64;
    static constexpr std::uint32_t kMaxSlotsPerFile = 1024;
    static constexpr std::uint32_t kMaxAdvertsPerSlot = 1024;
    static constexpr std::uint32_t kMaxTextLength = 64u * 1024u;
    /// Longest Base64 text decoded, bytes.
    static constexpr std::size_t kMaxEncodedLength = 4u * 1024u * 1024u;

    enum class Result {
        Ok,
        /// The text is not Base64.
        NotBase64,
        /// The bytes are not a cached catalogue.
        BadData,
    };

    /// Every field of every record, as Base64 text.
    static std::string Encode(const std::vector<AdJsonFileData>& files);
    /// Decodes `text` into `out` (empty on failure, with `message` naming the fault).
    static Result Decode(std::string_view text, std::vector<AdJsonFileData>& out, std::string& message);

    static std::string Base64Encode(std::string_view bytes);
    /// Strict: standard alphabet, padding required, no blanks. False on anything else.
    static bool Base64Decode(std::string_view text, std::string& outBytes);
};

}  // namespace tr
