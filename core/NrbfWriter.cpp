/*
 * Turns an NrbfObject tree into the binary stream that NrbfReader reads back. Write makes one
 * StreamWriter per call; WriteRoot checks the whole tree before the first byte goes out, then
 * writes header, library, root class and end record. WriteClass emits a layout and then the
 * values, and WriteValue calls it again for nested objects. One id counter runs through the
 * stream, and the bytes gather in a GrowingBuffer, handed over as storage plus used length.
 */
#include "core/NrbfWriter.h"

#include <algorithm>
#include <bit>
#include <set>

#include "core/NrbfFormat.h"
#include "platform/core/Utf8.h"

namespace tr {
namespace {

using namespace nrbf;

// Appends to a buffer that grows in the stored records' way (see the class comment).
class GrowingBuffer {
public:
    // The source must not point into this buffer, since the resize may move the storage before the
    // copy.
    void Append(const std::uint8_t* bytes, std::size_t count) {
        std::size_t needed = length_ + count;
        if (needed > buffer_.size()) {
            // Takes the largest of the needed size, the initial capacity and twice the current
            // size. A full buffer of 1000 bytes that needs 4 more would grow to 2000, not 1004.
            // The added bytes are zero, which the reader accepts as a tail.
            std::size_t capacity = std::max(needed, NrbfWriter::kInitialCapacity);
            if (capacity < buffer_.size() * 2) capacity = buffer_.size() * 2;
            buffer_.resize(capacity, 0);
        }
        std::copy(bytes, bytes + count, buffer_.begin() + static_cast<std::ptrdiff_t>(length_));
        length_ = needed;
    }
    void Byte(std::uint8_t value) { Append(&value, 1); }
    void Int32(std::int32_t value) { Little(static_cast<std::uint32_t>(value), 4); }
    // The size may be at most 8, the length of the local array. 300 in four bytes becomes 2C 01 00
    // 00.
    void Little(std::uint64_t value, int size) {
        std::uint8_t bytes[8];
        for (int i = 0; i < size; ++i)
            bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
        Append(bytes, static_cast<std::size_t>(size));
    }
    // A length-prefixed string: 7 bits of the length per byte, low bits first, high bit set on
    // every byte but the last; then the UTF-8 bytes.
    void String(const std::string& text) {
        std::uint32_t length = static_cast<std::uint32_t>(text.size());
        std::uint8_t prefix[5];
        std::size_t used = 0;
        // The body runs at least once, so an empty string still gets its single zero length byte.
        // 300 gives AC, then 02; five bytes are enough for 32 bits.
        do {
            std::uint8_t part = length & 0x7F;
            length >>= 7;
            prefix[used++] = static_cast<std::uint8_t>(part | (length != 0 ? 0x80 : 0));
        } while (length != 0);
        Append(prefix, used);
        Append(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    }

    // The vector keeps its zero tail, and length_ tells how much of it is stream. The storage is
    // moved out, so nothing may be appended afterwards.
    NrbfWriter::Output Take() { return {std::move(buffer_), length_}; }

private:
    std::vector<std::uint8_t> buffer_;
    std::size_t length_ = 0;
};

class StreamWriter {
public:
    bool WriteRoot(const NrbfObject& root, std::string& outReason) {
        // Later steps follow the object pointers without testing them, so this check has to come
        // first.
        if (!Check(root, 1, outReason)) return false;
        // The counter starts at 1, so the root gets 1, the library 2, and the first string or
        // nested object 3.
        std::int32_t rootId = nextId_++;
        libraryId_ = nextId_++;
        out_.Byte(kRecordHeader);
        out_.Int32(rootId);
        out_.Int32(-1);  // header id
        out_.Int32(1);   // major version
        out_.Int32(0);   // minor version
        out_.Byte(kRecordBinaryLibrary);
        out_.Int32(libraryId_);
        // This is the one library declared; nested classes refer to it as well, whatever their own
        // libraryName holds.
        out_.String(root.libraryName.empty() ? NrbfWriter::kDefaultLibraryName : root.libraryName);
        WriteClass(root, rootId);
        out_.Byte(kRecordMessageEnd);
        return true;
    }

    NrbfWriter::Output Take() { return out_.Take(); }

private:
    static bool Check(const NrbfObject& object, int depth, std::string& outReason) {
        if (depth > NrbfWriter::kMaxDepth) {
            outReason = "objects are nested too deeply";
            return false;
        }
        if (object.className.empty()) {
            outReason = "an object has no class name";
            return false;
        }
        // The views point into the member names, which stay unchanged while the set exists.
        std::set<std::string_view> names;
        for (const NrbfMember& member : object.members) {
            if (member.name.empty() || !names.insert(member.name).second) {
                outReason = "class " + object.className + " has an empty or repeated member name";
                return false;
            }
            if (member.value.kind == NrbfValue::Kind::Object) {
                if (!member.value.object) {
                    outReason = "member " + member.name + " holds no object";
                    return false;
                }
                if (!Check(*member.value.object, depth + 1, outReason)) return false;
            }
        }
        return true;
    }

    void WriteClass(const NrbfObject& object, std::int32_t objectId) {
        out_.Byte(kRecordClassWithMembersAndTypes);
        out_.Int32(objectId);
        out_.String(object.className);
        out_.Int32(static_cast<std::int32_t>(object.members.size()));
        // The members are walked four times in the same order, as the stream keeps names, type
        // codes, extra type data and values in separate runs. For an Int32 of 5 and a null, the
        // types are 0 and 2, the extra data is 8, and after the library id come 05 00 00 00 and
        // 0A.
        for (const NrbfMember& member : object.members)
            out_.String(member.name);
        for (const NrbfMember& member : object.members)
            out_.Byte(BinaryTypeOf(member.value));
        for (const NrbfMember& member : object.members) {
            const NrbfValue& value = member.value;
            // Strings and nulls have no extra type data, so this pass writes nothing for them.
            if (value.kind == NrbfValue::Kind::Primitive) {
                out_.Byte(static_cast<std::uint8_t>(value.primitive));
            } else if (value.kind == NrbfValue::Kind::Object) {
                out_.String(value.object->className);
                out_.Int32(libraryId_);
            }
        }
        out_.Int32(libraryId_);
        for (const NrbfMember& member : object.members)
            WriteValue(member.value);
    }

    static std::uint8_t BinaryTypeOf(const NrbfValue& value) {
        switch (value.kind) {
            case NrbfValue::Kind::Primitive:
                return kBinaryPrimitive;
            case NrbfValue::Kind::String:
                return kBinaryString;
            case NrbfValue::Kind::Object:
                return kBinaryClass;
            case NrbfValue::Kind::Null:
                // A null carries no type of its own; declared as a plain object it reads back as
                // null.
                return kBinaryObject;
        }
        return kBinaryObject;
    }

    void WriteValue(const NrbfValue& value) {
        switch (value.kind) {
            case NrbfValue::Kind::Primitive:
                WritePrimitive(value);
                break;
            case NrbfValue::Kind::String:
                out_.Byte(kRecordBinaryObjectString);
                out_.Int32(nextId_++);
                out_.String(value.text);
                break;
            case NrbfValue::Kind::Null:
                out_.Byte(kRecordObjectNull);
                break;
            // If the counter stands at 3, the object gets id -3. The counter moves on regardless
            // of the sign, so ids stay distinct.
            case NrbfValue::Kind::Object:
                // note: objects held by value are written inline with a negative id, as the stored
                // records have always carried their enumeration member.
                WriteClass(*value.object, -(nextId_++));
                break;
        }
    }

    void WritePrimitive(const NrbfValue& value) {
        switch (value.primitive) {
            // A Char has no length prefix, because its first UTF-8 byte tells how many follow.
            case NrbfPrimitive::Char: {
                std::string utf8;
                utf8::Append(static_cast<char32_t>(value.bits), utf8);
                out_.Append(reinterpret_cast<const std::uint8_t*>(utf8.data()), utf8.size());
                break;
            }
            case NrbfPrimitive::Decimal:
                out_.String(value.text);
                break;
            default:
                // Writes the low bytes of `bits` at the type's width: one for Boolean, four for
                // Int32, eight for Double.
                out_.Little(value.bits, PrimitiveSize(value.primitive));
                break;
        }
    }

    GrowingBuffer out_;
    // Starts at 1 because the reader refuses 0 as an id.
    std::int32_t nextId_ = 1;
    std::int32_t libraryId_ = 0;
};

}  // namespace

bool NrbfWriter::Write(const NrbfObject& root, Output& outOutput, std::string& outReason) {
    StreamWriter writer;
    // On failure the output is left untouched, and the partly used writer is dropped.
    if (!writer.WriteRoot(root, outReason)) return false;
    outOutput = writer.Take();
    return true;
}

}  // namespace tr
