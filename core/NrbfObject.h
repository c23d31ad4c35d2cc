#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tr {

/// Primitive type codes of the binary object stream (the stream's PrimitiveTypeEnum).
enum class NrbfPrimitive : std::uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
};

/// Readable name of a primitive type code ("Int32"); "?" when unknown.
const char* ToString(NrbfPrimitive primitive);

struct NrbfObject;

/// One member value of a stored object: a primitive, a string, null, or a nested object (an
/// enumeration value is a nested object whose single Int32 member is "value__").
struct NrbfValue {
    enum class Kind : std::uint8_t { Null, Primitive, String, Object };

    Kind kind = Kind::Null;
    /// For Kind::Primitive.
    NrbfPrimitive primitive = NrbfPrimitive::Int32;
    /// For Kind::Primitive: the value's little-endian bytes as an integer (zero-extended); for Char
    /// the code point. Decimal keeps its text in `text` instead.
    std::uint64_t bits = 0;
    /// For Kind::String and Decimal.
    std::string text;
    /// For Kind::Object.
    std::shared_ptr<const NrbfObject> object;

    static NrbfValue Bool(bool value);
    static NrbfValue Int32(std::int32_t value);
    static NrbfValue Single(float value);
    static NrbfValue Object(NrbfObject value);
    /// An enumeration value stored as its underlying Int32.
    static NrbfValue Enum(std::string typeName, std::int32_t value);

    /// The value when it has exactly this type; nothing otherwise.
    std::optional<bool> AsBool() const;
    std::optional<std::int32_t> AsInt32() const;
    std::optional<float> AsSingle() const;
    /// The underlying value of an enumeration (a nested object with one Int32 "value__").
    std::optional<std::int32_t> AsEnum() const;

    /// What the value holds, for error messages: "Int32", "String", "null", "object ControlMethods".
    std::string Describe() const;
};

struct NrbfMember {
    std::string name;
    NrbfValue value;
};

/// An object of the stream: its class, the library that class lives in, and its members in the
/// order they were stored.
struct NrbfObject {
    std::string className;
    std::string libraryName;
    std::vector<NrbfMember> members;

    /// The member with this name, or null.
    const NrbfMember* Find(std::string_view name) const;
};

}  // namespace tr
