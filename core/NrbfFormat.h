#pragma once

#include <cstdint>

#include "core/NrbfObject.h"

// Record and type codes of the binary object stream, shared by NrbfReader and NrbfWriter.
namespace tr::nrbf {

// RecordTypeEnum values.
inline constexpr std::uint8_t kRecordHeader = 0;
inline constexpr std::uint8_t kRecordClassWithId = 1;
inline constexpr std::uint8_t kRecordSystemClassWithMembers = 2;
inline constexpr std::uint8_t kRecordClassWithMembers = 3;
inline constexpr std::uint8_t kRecordSystemClassWithMembersAndTypes = 4;
inline constexpr std::uint8_t kRecordClassWithMembersAndTypes = 5;
inline constexpr std::uint8_t kRecordBinaryObjectString = 6;
inline constexpr std::uint8_t kRecordMemberPrimitiveTyped = 8;
inline constexpr std::uint8_t kRecordMemberReference = 9;
inline constexpr std::uint8_t kRecordObjectNull = 10;
inline constexpr std::uint8_t kRecordMessageEnd = 11;
inline constexpr std::uint8_t kRecordBinaryLibrary = 12;

// BinaryTypeEnum values.
inline constexpr std::uint8_t kBinaryPrimitive = 0;
inline constexpr std::uint8_t kBinaryString = 1;
inline constexpr std::uint8_t kBinaryObject = 2;
inline constexpr std::uint8_t kBinarySystemClass = 3;
inline constexpr std::uint8_t kBinaryClass = 4;
inline constexpr std::uint8_t kBinaryObjectArray = 5;
inline constexpr std::uint8_t kBinaryStringArray = 6;
inline constexpr std::uint8_t kBinaryPrimitiveArray = 7;

/// True for the primitive type codes a member may carry (Null and String are not among them).
bool IsMemberPrimitive(std::uint8_t code);
/// Bytes of a fixed-size primitive; 0 for Char (1 to 4 UTF-8 bytes) and Decimal (a string).
int PrimitiveSize(NrbfPrimitive primitive);

}  // namespace tr::nrbf
