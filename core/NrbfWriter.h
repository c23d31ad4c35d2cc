#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/NrbfObject.h"

namespace tr {

/// Writes one object as a binary object stream (the stream format of [MS-NRBF]): the stream
/// header, the binary library, the object as a class record with its member names and types,
/// the member values (nested objects inline, enumerations as a class whose single Int32 member is
/// "value__"), and the end-of-message record. Integers are little-endian, floats IEEE, strings
/// length-prefixed with a 7-bit variable length and UTF-8.
///
/// The output buffer grows the way the stored records have always been written: it starts at
/// kInitialCapacity bytes and doubles whenever a write needs more room (or grows to exactly the
/// needed size when doubling is not enough). The whole buffer is returned; the bytes past the
/// written length are zero.
class NrbfWriter {
public:
    /// Size of the buffer on its first write, bytes.
    static constexpr std::size_t kInitialCapacity = 256;
    /// Deepest nesting of objects written (the root is depth 1).
    static constexpr int kMaxDepth = 8;
    /// Name of the library written when the root object names none.
    static constexpr const char* kDefaultLibraryName =
        "TorusRider, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

    struct Output {
        /// The whole buffer, zero past `length`.
        std::vector<std::uint8_t> buffer;
        /// Bytes written.
        std::size_t length = 0;
    };

    /// Serialises `root`. False, with the reason, when the object cannot be written (an empty class
    /// or member name, duplicate member names, nesting deeper than kMaxDepth).
    static bool Write(const NrbfObject& root, Output& outOutput, std::string& outReason);
};

}  // namespace tr
