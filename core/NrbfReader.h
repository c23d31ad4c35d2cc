#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/NrbfObject.h"

namespace tr {

/// Reads one object back from a binary object stream (see NrbfWriter) as stored data: every
/// record type, length and count is checked against the bytes that remain, and anything the
/// stored records never hold is refused rather than guessed at.
///
/// Accepted: the stream header (version 1.0); binary library records before any class record;
/// the root object as a class record with member types (any library and class name, any non-zero
/// object id); member values that are primitives, strings, nulls, boxed primitives or nested
/// objects (inline class records, or records that reuse the member list of an earlier object);
/// the end-of-message record, followed only by zero bytes (the unused tail of the writer's
/// buffer). Refused: references to objects written later, arrays, class records without member
/// types, Boolean bytes other than 0 and 1, text that is not UTF-8, nesting past kMaxDepth.
/// Reading never runs past the input and allocates no more than a small multiple of its size.
class NrbfReader {
public:
    /// Largest stream read, bytes.
    static constexpr std::size_t kMaxInputSize = 64u * 1024u;
    /// Deepest nesting of objects (the root is depth 1).
    static constexpr int kMaxDepth = 8;
    /// Most members one class may declare.
    static constexpr std::int32_t kMaxMemberCount = 1024;
    /// Longest class, member or library name, bytes. why: names are copied into every object that
    /// reuses a member list, so a bound here bounds the memory a short stream can ask for.
    static constexpr std::size_t kMaxNameLength = 1024;

    /// Parses `bytes` into `outRoot`. False with a reason (naming the byte offset) when the stream
    /// is malformed; `outRoot` is then unchanged.
    static bool Read(std::span<const std::uint8_t> bytes, NrbfObject& outRoot, std::string& outReason);
};

}  // namespace tr
