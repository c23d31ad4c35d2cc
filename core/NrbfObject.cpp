/*
 * Builds and reads the value tree that the reader produces and the writer consumes. The factories
 * set kind, type and raw bits together, and the As functions test kind and type before turning the
 * bits back, so a mismatch gives nothing rather than a converted value. A nested object is held
 * through a shared pointer to const, so copies of a value share one child.
 */
#include "core/NrbfObject.h"

#include <bit>

namespace tr {

const char* ToString(NrbfPrimitive primitive) {
    switch (primitive) {
        case NrbfPrimitive::Boolean:
            return "Boolean";
        case NrbfPrimitive::Byte:
            return "Byte";
        case NrbfPrimitive::Char:
            return "Char";
        case NrbfPrimitive::Decimal:
            return "Decimal";
        case NrbfPrimitive::Double:
            return "Double";
        case NrbfPrimitive::Int16:
            return "Int16";
        case NrbfPrimitive::Int32:
            return "Int32";
        case NrbfPrimitive::Int64:
            return "Int64";
        case NrbfPrimitive::SByte:
            return "SByte";
        case NrbfPrimitive::Single:
            return "Single";
        case NrbfPrimitive::TimeSpan:
            return "TimeSpan";
        case NrbfPrimitive::DateTime:
            return "DateTime";
        case NrbfPrimitive::UInt16:
            return "UInt16";
        case NrbfPrimitive::UInt32:
            return "UInt32";
        case NrbfPrimitive::UInt64:
            return "UInt64";
    }
    return "?";
}

NrbfValue NrbfValue::Bool(bool value) {
    NrbfValue result;
    result.kind = Kind::Primitive;
    result.primitive = NrbfPrimitive::Boolean;
    result.bits = value ? 1 : 0;
    return result;
}

NrbfValue NrbfValue::Int32(std::int32_t value) {
    NrbfValue result;
    result.kind = Kind::Primitive;
    result.primitive = NrbfPrimitive::Int32;
    // Going through the unsigned type keeps the upper 32 bits zero: -1 is stored as 0xFFFFFFFF,
    // where a direct widening would sign-extend to 64 set bits.
    result.bits = static_cast<std::uint32_t>(value);
    return result;
}

NrbfValue NrbfValue::Single(float value) {
    NrbfValue result;
    result.kind = Kind::Primitive;
    result.primitive = NrbfPrimitive::Single;
    // Keeps the float's bit pattern, not its numeric value: 1.0f becomes 0x3F800000.
    result.bits = std::bit_cast<std::uint32_t>(value);
    return result;
}

NrbfValue NrbfValue::Object(NrbfObject value) {
    NrbfValue result;
    result.kind = Kind::Object;
    result.object = std::make_shared<const NrbfObject>(std::move(value));
    return result;
}

NrbfValue NrbfValue::Enum(std::string typeName, std::int32_t value) {
    NrbfObject boxed;
    // The library name stays empty; the writer gives nested objects the root's library id and does
    // not look at theirs.
    boxed.className = std::move(typeName);
    boxed.members.push_back({"value__", Int32(value)});
    return Object(std::move(boxed));
}

std::optional<bool> NrbfValue::AsBool() const {
    if (kind != Kind::Primitive || primitive != NrbfPrimitive::Boolean) return std::nullopt;
    return bits != 0;
}

std::optional<std::int32_t> NrbfValue::AsInt32() const {
    if (kind != Kind::Primitive || primitive != NrbfPrimitive::Int32) return std::nullopt;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
}

std::optional<float> NrbfValue::AsSingle() const {
    if (kind != Kind::Primitive || primitive != NrbfPrimitive::Single) return std::nullopt;
    return std::bit_cast<float>(static_cast<std::uint32_t>(bits));
}

std::optional<std::int32_t> NrbfValue::AsEnum() const {
    // Only the shape is tested, not the class name: exactly one member, named value__, that holds
    // an Int32. An object with a second member gives nothing.
    if (kind != Kind::Object || !object || object->members.size() != 1) return std::nullopt;
    const NrbfMember& only = object->members.front();
    if (only.name != "value__") return std::nullopt;
    return only.value.AsInt32();
}

std::string NrbfValue::Describe() const {
    switch (kind) {
        case Kind::Null:
            return "null";
        case Kind::Primitive:
            return ToString(primitive);
        case Kind::String:
            return "String";
        case Kind::Object:
            return "object " + (object ? object->className : std::string());
    }
    return "?";
}

// Searches in stored order and returns the first match. The pointer goes into `members`, so it is
// good only until that vector changes or is destroyed.
const NrbfMember* NrbfObject::Find(std::string_view name) const {
    for (const NrbfMember& member : members) {
        if (member.name == name) return &member;
    }
    return nullptr;
}

}  // namespace tr
