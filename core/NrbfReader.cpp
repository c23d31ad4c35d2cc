/*
 * Parses a binary object stream in one forward pass into a tree of NrbfObject. Read runs a fresh
 * StreamReader, whose cursor moves through header, libraries, root class and end record; ReadClass
 * and RecordValue call each other for nested objects. A class record first yields its layout, and
 * the layout then decides how each member value is decoded. Libraries, layouts and used object ids
 * are remembered for the whole stream, since later records refer to them by number. A failed check
 * throws Malformed, which Read turns into false and a reason.
 */
#include "core/NrbfReader.h"

#include <fmt/format.h>

#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

#include "core/NrbfFormat.h"
#include "platform/core/Utf8.h"

namespace tr {
namespace {

using namespace nrbf;

// Thrown inside the parser only, caught by Read.
struct Malformed {
    std::string reason;
};

// The member list of a class record, kept so later records may refer to it by object id.
struct ClassLayout {
    std::string className;
    std::string libraryName;
    std::vector<std::string> memberNames;
    // Runs parallel to memberNames and primitiveTypes: index i in all three describes the same
    // member.
    std::vector<std::uint8_t> binaryTypes;
    // The primitive type code of each Primitive member (0 for the others).
    std::vector<std::uint8_t> primitiveTypes;
};

class StreamReader {
public:
    // Keeps a view and no copy, so the caller's bytes must outlive the reader.
    explicit StreamReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    NrbfObject ReadStream() {
        if (bytes_.size() > NrbfReader::kMaxInputSize) {
            Fail(fmt::format("the record is {} bytes, more than {}", bytes_.size(),
                             NrbfReader::kMaxInputSize));
        }
        if (Byte() != kRecordHeader) Fail("the stream does not start with a header record");
        // Both ids are read only to move past them; they are not compared with the ids of the
        // records that follow.
        Int32();  // root id
        Int32();  // header id
        std::int32_t major = Int32();
        std::int32_t minor = Int32();
        if (major != 1 || minor != 0) Fail(fmt::format("unsupported stream version {}.{}", major, minor));

        SkipLibraries();
        // The offset is saved before the byte is consumed, so the message points at the unexpected
        // record and not behind it.
        std::size_t rootAt = position_;
        std::uint8_t record = Byte();
        if (record != kRecordClassWithMembersAndTypes && record != kRecordSystemClassWithMembersAndTypes) {
            FailAt(rootAt, fmt::format("expected the record's class, found record type {}", record));
        }
        NrbfObject root = ReadClass(record, 1);

        SkipLibraries();
        std::size_t endAt = position_;
        if (Byte() != kRecordMessageEnd) FailAt(endAt, "expected the end of the record");
        for (std::size_t i = position_; i < bytes_.size(); ++i) {
            if (bytes_[i] != 0) FailAt(i, "unexpected bytes after the end of the record");
        }
        return root;
    }

private:
    [[noreturn]] void Fail(std::string what) const { FailAt(position_, std::move(what)); }
    [[noreturn]] static void FailAt(std::size_t at, std::string what) {
        throw Malformed{fmt::format("at byte {}: {}", at, what)};
    }

    // Relies on position_ not passing the end; otherwise the unsigned subtraction would wrap to a
    // huge count and Need would let reads through.
    std::size_t Remaining() const { return bytes_.size() - position_; }

    // Compares the count with what remains instead of adding it to the position, so a large count
    // cannot overflow the test.
    void Need(std::size_t count, const char* what) const {
        if (Remaining() < count) Fail(fmt::format("the record ends inside {}", what));
    }

    std::uint8_t Byte() {
        Need(1, "a record");
        return bytes_[position_++];
    }

    // The size may be 0 to 8, since byte i is shifted up by 8 * i bits. The bytes 2C 01 00 00 give
    // 0x2C + 0x100 = 300.
    std::uint64_t Little(int size, const char* what) {
        Need(static_cast<std::size_t>(size), what);
        std::uint64_t value = 0;
        for (int i = 0; i < size; ++i)
            value |= std::uint64_t{bytes_[position_ + static_cast<std::size_t>(i)]} << (8 * i);
        position_ += static_cast<std::size_t>(size);
        return value;
    }

    std::int32_t Int32(const char* what = "a 32-bit number") {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(Little(4, what)));
    }

    // A class, member or library name.
    std::string Name(const char* what) { return String(what, NrbfReader::kMaxNameLength); }

    // A length-prefixed string: a 7-bit variable length of at most five bytes, then UTF-8.
    std::string String(const char* what, std::size_t maxLength = NrbfReader::kMaxInputSize) {
        std::size_t at = position_;
        std::uint64_t length = 0;
        // Each byte gives seven bits, lowest group first, and a clear high bit ends the length: AC
        // 02 gives 0x2C + (2 << 7) = 300. The shifts 0, 7, 14, 21 and 28 are allowed, so a sixth
        // byte is refused.
        for (int shift = 0;; shift += 7) {
            if (shift > 28) FailAt(at, fmt::format("the length of {} is too long", what));
            std::uint8_t part = Byte();
            length |= std::uint64_t{part & 0x7Fu} << shift;
            if ((part & 0x80) == 0) break;
        }
        // Five groups can hold 35 bits, which is why the length is gathered in 64 bits and
        // compared with the signed 32-bit maximum before it is used.
        if (length > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
            FailAt(at, fmt::format("the length of {} is out of range", what));
        }
        // This limit matters for Name. With the default it cannot trigger before the next check
        // would, because the whole input is no longer than kMaxInputSize.
        if (length > maxLength) FailAt(at, fmt::format("{} is longer than {} bytes", what, maxLength));
        // Tested before the view is made and the text is copied, so a false length neither reads
        // past the input nor allocates.
        if (length > Remaining()) {
            FailAt(at, fmt::format("{} claims {} bytes but only {} remain", what, length, Remaining()));
        }
        std::string_view text(reinterpret_cast<const char*>(bytes_.data() + position_),
                              static_cast<std::size_t>(length));
        // The cursor still stands on the first text byte, so this error names the start of the
        // text, while the length errors above name the start of the prefix.
        if (!utf8::IsValid(text)) FailAt(position_, fmt::format("{} is not UTF-8 text", what));
        position_ += static_cast<std::size_t>(length);
        return std::string(text);
    }

    // Negative ids are accepted, because the writer gives them to nested objects. Class objects
    // and strings share one set, so a string may not repeat an object's id either.
    void NewObjectId(std::int32_t id, std::size_t at) {
        if (id == 0) FailAt(at, "an object has id 0");
        if (!objectIds_.insert(id).second) FailAt(at, fmt::format("object id {} is used twice", id));
    }

    // Peeks at the type byte and consumes it only for a library record, leaving another record for
    // the caller. It may read no library or several in a row.
    void SkipLibraries() {
        while (Remaining() > 0 && bytes_[position_] == kRecordBinaryLibrary) {
            ++position_;
            std::size_t at = position_;
            std::int32_t id = Int32("a library id");
            if (id == 0) FailAt(at, "a library has id 0");
            std::string name = Name("a library name");
            // note: libraries are numbered apart from objects; only a second library may not reuse an id.
            if (!libraries_.emplace(id, std::move(name)).second)
                FailAt(at, fmt::format("library id {} is used twice", id));
        }
    }

    // The member list of a class record with member types (the record type byte is read).
    std::shared_ptr<const ClassLayout> ReadLayout(std::uint8_t record, std::int32_t& outObjectId) {
        // The parts come in a fixed order: all names, all type codes, the extra type data in
        // member order, then the class's own library id. Reading them in another order would put
        // the cursor out of step.
        auto layout = std::make_shared<ClassLayout>();
        std::size_t idAt = position_;
        outObjectId = Int32("an object id");
        NewObjectId(outObjectId, idAt);
        layout->className = Name("a class name");
        std::size_t countAt = position_;
        std::int32_t count = Int32("a member count");
        // note: every member needs at least a one-byte name length and a one-byte type code.
        if (count < 0 || count > NrbfReader::kMaxMemberCount ||
            static_cast<std::size_t>(count) * 2 > Remaining()) {
            FailAt(countAt, fmt::format("class {} claims {} members, which do not fit the {} remaining bytes",
                                        layout->className, count, Remaining()));
        }
        std::set<std::string, std::less<>> seen;
        for (std::int32_t i = 0; i < count; ++i) {
            std::size_t nameAt = position_;
            std::string name = Name("a member name");
            if (!seen.insert(name).second) FailAt(nameAt, fmt::format("member {} is listed twice", name));
            layout->memberNames.push_back(std::move(name));
        }
        for (std::int32_t i = 0; i < count; ++i) {
            std::size_t typeAt = position_;
            std::uint8_t type = Byte();
            if (type > kBinaryPrimitiveArray)
                FailAt(typeAt, fmt::format("unknown member type code {}", type));
            layout->binaryTypes.push_back(type);
        }
        // Filled with zeros first, so that its indexes match binaryTypes although only some
        // members carry a code.
        layout->primitiveTypes.assign(layout->binaryTypes.size(), 0);
        for (std::size_t i = 0; i < layout->binaryTypes.size(); ++i) {
            switch (layout->binaryTypes[i]) {
                case kBinaryPrimitive:
                // The element type of a primitive array is read here to keep the cursor in step,
                // even though RecordValue accepts nothing but null for such a member.
                case kBinaryPrimitiveArray: {
                    std::size_t codeAt = position_;
                    std::uint8_t code = Byte();
                    if (!IsMemberPrimitive(code))
                        FailAt(codeAt, fmt::format("unknown primitive type code {}", code));
                    layout->primitiveTypes[i] = code;
                    break;
                }
                case kBinarySystemClass:
                    // The declared class name is consumed but not compared with the class of the
                    // value that follows.
                    Name("a class name");
                    break;
                case kBinaryClass: {
                    Name("a class name");
                    // The id must resolve to a declared library, but the name it gives is not
                    // kept.
                    LibraryName();
                    break;
                }
                // Strings, plain objects and arrays of either have no extra type data in the
                // stream.
                default:
                    break;
            }
        }
        // A system class record carries no library id; reading one would swallow the first four
        // bytes of its member values.
        layout->libraryName = record == kRecordClassWithMembersAndTypes ? LibraryName() : std::string();
        return layout;
    }

    // A library id that must name a library record read earlier.
    std::string LibraryName() {
        std::size_t at = position_;
        std::int32_t id = Int32("a library id");
        auto found = libraries_.find(id);
        if (found == libraries_.end()) FailAt(at, fmt::format("library {} was never declared", id));
        return found->second;
    }

    // A class record (the record type byte is read) and its member values.
    NrbfObject ReadClass(std::uint8_t record, int depth) {
        // ReadClass and RecordValue recurse through each other, so this check is what bounds the
        // call stack.
        if (depth > NrbfReader::kMaxDepth) Fail("objects are nested too deeply");
        std::shared_ptr<const ClassLayout> layout;
        std::int32_t objectId = 0;
        // This short record holds just its own id and the id of an earlier object, whose names and
        // types it takes over.
        if (record == kRecordClassWithId) {
            std::size_t idAt = position_;
            objectId = Int32("an object id");
            NewObjectId(objectId, idAt);
            std::size_t metadataAt = position_;
            std::int32_t metadataId = Int32("a class reference");
            auto found = layouts_.find(metadataId);
            if (found == layouts_.end())
                FailAt(metadataAt, fmt::format("object {} was never declared", metadataId));
            layout = found->second;
        } else {
            layout = ReadLayout(record, objectId);
        }
        // Filed under the new id as well, so a later record may name either object. This happens
        // before the members are read, which lets a nested object reuse the layout of the object
        // around it.
        layouts_[objectId] = layout;

        NrbfObject object;
        object.className = layout->className;
        object.libraryName = layout->libraryName;
        object.members.reserve(layout->memberNames.size());
        for (std::size_t i = 0; i < layout->memberNames.size(); ++i) {
            // A primitive member is stored as bare bytes, since the layout already gives its type.
            // Another member starts with a record type byte of its own.
            NrbfValue value = layout->binaryTypes[i] == kBinaryPrimitive
                                  ? Primitive(layout->primitiveTypes[i])
                                  : RecordValue(layout->binaryTypes[i], depth);
            object.members.push_back({layout->memberNames[i], std::move(value)});
        }
        return object;
    }

    // The code must have passed IsMemberPrimitive, because the cast checks nothing and the default
    // branch expects a type of fixed width.
    NrbfValue Primitive(std::uint8_t code) {
        NrbfValue value;
        value.kind = NrbfValue::Kind::Primitive;
        value.primitive = static_cast<NrbfPrimitive>(code);
        std::size_t at = position_;
        switch (value.primitive) {
            case NrbfPrimitive::Boolean:
                value.bits = Byte();
                if (value.bits > 1) FailAt(at, fmt::format("a Boolean holds {}", value.bits));
                break;
            case NrbfPrimitive::Char: {
                // The view covers the whole input and not just the rest, because position_ is
                // passed as an index from its first byte.
                std::string_view rest(reinterpret_cast<const char*>(bytes_.data()), bytes_.size());
                char32_t codePoint = 0;
                if (!utf8::DecodeOne(rest, position_, codePoint)) FailAt(at, "a Char is not UTF-8");
                value.bits = codePoint;
                break;
            }
            case NrbfPrimitive::Decimal:
                value.text = String("a Decimal");
                break;
            default:
                value.bits = Little(PrimitiveSize(value.primitive), ToString(value.primitive));
                break;
        }
        return value;
    }

    // The value of a member that is not a primitive: a record of its own.
    NrbfValue RecordValue(std::uint8_t binaryType, int depth) {
        // Libraries may be declared right in front of a member's record, so they are taken in
        // before the offset for error messages is saved.
        SkipLibraries();
        std::size_t at = position_;
        std::uint8_t record = Byte();
        bool objectLike =
            binaryType == kBinaryObject || binaryType == kBinarySystemClass || binaryType == kBinaryClass;
        NrbfValue value;
        switch (record) {
            case kRecordObjectNull:
                // A fresh value already has kind Null. Null is accepted whatever the declared
                // type, arrays included.
                return value;
            case kRecordBinaryObjectString:
                // In this switch a break means that the record does not fit the declared type;
                // control then reaches the failures at the end.
                if (binaryType != kBinaryString && binaryType != kBinaryObject) break;
                {
                    std::size_t idAt = position_;
                    NewObjectId(Int32("an object id"), idAt);
                    value.kind = NrbfValue::Kind::String;
                    value.text = String("a string value");
                    return value;
                }
            case kRecordMemberPrimitiveTyped:
                // A boxed primitive brings its own type code, so it fits only a member declared as
                // a plain object.
                if (binaryType != kBinaryObject) break;
                {
                    std::size_t codeAt = position_;
                    std::uint8_t code = Byte();
                    if (!IsMemberPrimitive(code))
                        FailAt(codeAt, fmt::format("unknown primitive type code {}", code));
                    return Primitive(code);
                }
            case kRecordClassWithMembersAndTypes:
            case kRecordSystemClassWithMembersAndTypes:
            case kRecordClassWithId:
                if (!objectLike) break;
                value.kind = NrbfValue::Kind::Object;
                value.object = std::make_shared<const NrbfObject>(ReadClass(record, depth + 1));
                return value;
            case kRecordMemberReference:
                FailAt(at, "references to other objects are not supported");
            case kRecordClassWithMembers:
            case kRecordSystemClassWithMembers:
                FailAt(at, "class records without member types are not supported");
            default:
                break;
        }
        // Codes 5 to 7 are the array types. A null array has returned above, so only an actual
        // value gets this message.
        if (binaryType >= kBinaryObjectArray) FailAt(at, "arrays are not supported");
        FailAt(at, fmt::format("record type {} cannot hold a member of type code {}", record, binaryType));
    }

    std::span<const std::uint8_t> bytes_;
    // Offset of the next unread byte, and the one Fail reports.
    std::size_t position_ = 0;
    std::map<std::int32_t, std::string> libraries_;
    std::map<std::int32_t, std::shared_ptr<const ClassLayout>> layouts_;
    // Kept apart from layouts_ because strings take ids too but have no layout.
    std::set<std::int32_t> objectIds_;
};

}  // namespace

bool NrbfReader::Read(std::span<const std::uint8_t> bytes, NrbfObject& outRoot, std::string& outReason) {
    try {
        StreamReader reader(bytes);
        // The assignment runs only after ReadStream has checked everything up to the last tail
        // byte, so a throw skips it. Exceptions other than Malformed, such as a failed allocation,
        // pass on to the caller.
        outRoot = reader.ReadStream();
        return true;
    } catch (const Malformed& malformed) {
        outReason = malformed.reason;
        return false;
    }
}

}  // namespace tr
