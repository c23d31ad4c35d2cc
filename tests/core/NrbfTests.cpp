/*
 * Checks the NRBF writer and reader, and the codec between records and their objects, against
 * streams put together by hand. BuildStream turns a member list and a StreamShape into bytes
 * without using the writer, so the writer's output can be compared with it and the reader can be
 * fed shapes the writer does not produce. ReadSettings runs the full path from bytes to NrbfObject
 * to SettingsStore. The refusal tests damage a good stream or object and expect a false result
 * with a reason; some also check that the output was left unchanged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/AnalyticsStore.h"
#include "core/NrbfReader.h"
#include "core/NrbfWriter.h"
#include "core/SaveRecordCodec.h"
#include "core/SettingsStore.h"
#include "fixtures/NrbfStreamBuilder.h"

namespace tr {
namespace {

using test::NrbfStreamBuilder;

// A member of a hand-built stream.
struct Member {
    enum class Type { Bool, Int32, Single, Int64, Enum };
    std::string name;
    Type type;
    // Holds the value whatever the type and is cast when written. A double represents each Int32
    // exactly, so the integers lose nothing.
    double value;
};

// Names and ids of a hand-built stream.
struct StreamShape {
    std::int32_t rootId = 1;
    std::int32_t libraryId = 2;
    std::string libraryName = "TorusRider, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
    std::string className = "SettingsStore";
    std::string enumClassName = "ControlMethods";
    // Must differ from rootId, since an object id may be used only once. The writer gives its
    // nested object -3 as well, which the byte comparison relies on.
    std::int32_t enumId = -3;
};

// Writes the header, the library and the root class: member names, one kind byte per member, one
// type entry per member, the library id, then the values. All these lists must follow the same
// member order, because the values carry no names. Each Enum member is written with the same
// enumId, so a list may hold one at most if the stream is to be valid.
std::vector<std::uint8_t> BuildStream(const std::vector<Member>& members, const StreamShape& shape = {}) {
    NrbfStreamBuilder out;
    out.Header(shape.rootId).Library(shape.libraryId, shape.libraryName);
    std::vector<std::string> names;
    names.reserve(members.size());
    for (const Member& member : members)
        names.push_back(member.name);
    out.ClassStart(shape.rootId, shape.className, names);
    // Kind 4 is a class given by name and library, 0 a primitive. The settings list gives 0, 0, 4,
    // 0.
    for (const Member& member : members)
        out.Byte(member.type == Member::Type::Enum ? 4 : 0);
    for (const Member& member : members) {
        switch (member.type) {
            case Member::Type::Bool:
                out.Byte(1);
                break;
            case Member::Type::Int32:
                out.Byte(8);
                break;
            case Member::Type::Single:
                out.Byte(11);
                break;
            case Member::Type::Int64:
                out.Byte(9);
                break;
            case Member::Type::Enum:
                out.String(shape.enumClassName).Int32(shape.libraryId);
                break;
        }
    }
    out.Int32(shape.libraryId);
    for (const Member& member : members) {
        switch (member.type) {
            case Member::Type::Bool:
                out.Byte(static_cast<std::uint8_t>(member.value));
                break;
            case Member::Type::Int32:
                out.Int32(static_cast<std::int32_t>(member.value));
                break;
            case Member::Type::Single:
                out.Float(static_cast<float>(member.value));
                break;
            case Member::Type::Int64:
                // The low half comes first, then the sign fills the high half: -9 becomes the
                // Int32 values -9 and -1. This holds only for values within the Int32 range.
                out.Int32(static_cast<std::int32_t>(member.value)).Int32(member.value < 0 ? -1 : 0);
                break;
            case Member::Type::Enum:
                // An enumeration is a nested object with one Int32 member, so a whole class record
                // stands where a primitive would have just its bytes.
                out.ClassStart(shape.enumId, shape.enumClassName, {"value__"})
                    .Byte(0)
                    .Byte(8)
                    .Int32(shape.libraryId)
                    .Int32(static_cast<std::int32_t>(member.value));
                break;
        }
    }
    out.End();
    return out.bytes;
}

// The same record as SettingsStore(false, true, ControlMethods::Tilt) with IsRightHanded false, in
// the order the writer uses. Reordering the list breaks the byte comparison.
const std::vector<Member> kSettingsMembers = {
    {"SoundEnabled", Member::Type::Bool, 0},
    {"MusicEnabled", Member::Type::Bool, 1},
    {"ControlMethod", Member::Type::Enum, 1},
    {"IsRightHanded", Member::Type::Bool, 0},
};

// The codec runs only if the stream could be read, so outReason comes from the stage that failed.
bool ReadSettings(const std::vector<std::uint8_t>& bytes, SettingsStore& outRecord, std::string& outReason) {
    NrbfObject object;
    return NrbfReader::Read(bytes, object, outReason) &&
           SaveRecordCodec::FromObject(object, outRecord, outReason);
}

bool Contains(const std::vector<std::uint8_t>& bytes, const std::vector<std::uint8_t>& part) {
    return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
}

TEST(NrbfWriter, WritesTheSettingsRecordInTheStoredLayout) {
    NrbfWriter::Output out;
    std::string reason;
    SettingsStore record(false, true, ControlMethods::Tilt);
    // Not among the constructor's three arguments and true by default, so it is set here to match
    // kSettingsMembers.
    record.IsRightHanded = false;
    ASSERT_TRUE(NrbfWriter::Write(SaveRecordCodec::ToObject(record), out, reason));
    // Everything a hand-built stream of the same record holds, byte for byte.
    std::vector<std::uint8_t> expected = BuildStream(kSettingsMembers);
    // A mismatch must stop the test here, because std::equal below reads expected.size() bytes
    // from the buffer.
    ASSERT_EQ(out.length, expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.buffer.begin()));
    // Header: record 0, root 1, header -1, version 1.0; then library 2.
    const std::vector<std::uint8_t> header = {0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0,
                                              0, 0, 0, 0, 0, 0,    12,   2,    0,    0, 0};
    EXPECT_TRUE(std::equal(header.begin(), header.end(), out.buffer.begin()));
    // The enumeration: an inline class record with a negative id and one Int32 "value__".
    EXPECT_TRUE(Contains(
        out.buffer, {5,   0xFD, 0xFF, 0xFF, 0xFF, 14, 'C', 'o', 'n', 't', 'r', 'o', 'l', 'M', 'e', 't', 'h',
                     'o', 'd',  's',  1,    0,    0,  0,   7,   'v', 'a', 'l', 'u', 'e', '_', '_', 0,   8}));
    EXPECT_EQ(out.buffer[out.length - 1], 11);  // message end
    // The whole buffer: 256 bytes, zero past the record.
    EXPECT_EQ(out.buffer.size(), 256u);
    EXPECT_TRUE(std::all_of(out.buffer.begin() + static_cast<std::ptrdiff_t>(out.length), out.buffer.end(),
                            [](std::uint8_t b) { return b == 0; }));
}

// The settings record takes 241 bytes and fits the first buffer. The analytics record needs more
// than 256, so its buffer doubles once to 512.
TEST(NrbfWriter, BufferStartsAt256BytesAndDoubles) {
    std::string reason;
    NrbfWriter::Output settings;
    ASSERT_TRUE(NrbfWriter::Write(SaveRecordCodec::ToObject(SettingsStore{}), settings, reason));
    NrbfWriter::Output analytics;
    ASSERT_TRUE(NrbfWriter::Write(SaveRecordCodec::ToObject(AnalyticsStore{}), analytics, reason));
    EXPECT_LE(settings.length, 256u);
    EXPECT_EQ(settings.buffer.size(), 256u);
    EXPECT_GT(analytics.length, 256u);
    EXPECT_EQ(analytics.buffer.size(), 512u);

    // A write larger than twice the buffer grows it to exactly the needed size; the next write
    // (the one-byte end record) doubles that.
    NrbfObject big;
    big.className = "Big";
    NrbfValue text;
    text.kind = NrbfValue::Kind::String;
    // 3000 bytes exceed 512, twice the starting size, so one doubling is not enough. The text is
    // the last member, which leaves only the end record to write after it.
    text.text = std::string(3000, 'x');
    big.members.push_back({"Text", text});
    NrbfWriter::Output out;
    ASSERT_TRUE(NrbfWriter::Write(big, out, reason));
    EXPECT_EQ(out.buffer.size(), 2 * (out.length - 1));
}

TEST(NrbfWriter, RefusesObjectsItCannotWrite) {
    NrbfObject noName;
    NrbfObject repeated;
    repeated.className = "R";
    repeated.members = {{"A", NrbfValue::Bool(true)}, {"A", NrbfValue::Bool(false)}};
    NrbfObject deep;
    deep.className = "D";
    // Each turn wraps the object once more, so the result is a chain of kMaxDepth + 1 objects.
    for (int i = 0; i < NrbfWriter::kMaxDepth; ++i) {
        NrbfObject outer;
        outer.className = "D";
        outer.members.push_back({"Inner", NrbfValue::Object(deep)});
        deep = outer;
    }
    for (const NrbfObject* object : {&noName, &repeated, &deep}) {
        NrbfWriter::Output out;
        std::string reason;
        EXPECT_FALSE(NrbfWriter::Write(*object, out, reason));
        EXPECT_FALSE(reason.empty());
    }
}

TEST(NrbfReader, AcceptsOtherNamesIdsAndMemberOrders) {
    StreamShape shape;
    // Every id and name set here differs from the StreamShape default. The enumeration's id is
    // positive, where the writer's is negative.
    shape.rootId = 7;
    shape.libraryId = 40;
    shape.libraryName = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    shape.className = "Game.Save.SettingsStore";
    shape.enumClassName = "Game.ControlMethods";
    shape.enumId = 123;
    // Members by name in another order, plus one the record does not know.
    std::vector<Member> members = {
        {"IsRightHanded", Member::Type::Bool, 0}, {"Extra", Member::Type::Int64, -9},
        {"ControlMethod", Member::Type::Enum, 1}, {"MusicEnabled", Member::Type::Bool, 1},
        {"SoundEnabled", Member::Type::Bool, 0},
    };
    std::vector<std::uint8_t> bytes = BuildStream(members, shape);
    bytes.resize(bytes.size() + 100, 0);  // the zero tail of the writer's buffer
    SettingsStore record;
    std::string reason;
    ASSERT_TRUE(ReadSettings(bytes, record, reason)) << reason;
    SettingsStore expected(false, true, ControlMethods::Tilt);
    expected.IsRightHanded = false;
    EXPECT_EQ(record, expected);
}

TEST(NrbfReader, ReadsRecordsThatReuseAnEarlierMemberList) {
    // Two members of the same enumeration: the second refers to the first one's member list.
    NrbfStreamBuilder out;
    out.Header().Library(2, "L").ClassStart(1, "Pair", {"First", "Second"}).Byte(4).Byte(4);
    // One name and library id for each of the two members, then the library id of Pair itself.
    out.String("E").Int32(2).String("E").Int32(2).Int32(2);
    out.ClassStart(-3, "E", {"value__"}).Byte(0).Byte(8).Int32(2).Int32(5);
    out.Byte(1).Int32(-4).Int32(-3).Int32(6);  // a class record with the id of an earlier one
    out.End();
    NrbfObject object;
    std::string reason;
    ASSERT_TRUE(NrbfReader::Read(out.bytes, object, reason)) << reason;
    ASSERT_EQ(object.members.size(), 2u);
    EXPECT_EQ(object.members[0].value.AsEnum(), 5);
    EXPECT_EQ(object.members[1].value.AsEnum(), 6);
    // The second record carries no class name of its own; the reader must take it from the record
    // it refers to.
    EXPECT_EQ(object.members[1].value.object->className, "E");
}

// Tries each proper prefix, from no bytes at all to everything but the end record. A failed read
// must leave the object as it was and say at which byte it stopped.
TEST(NrbfReader, RefusesEveryTruncation) {
    std::vector<std::uint8_t> whole = BuildStream(kSettingsMembers);
    for (std::size_t length = 0; length < whole.size(); ++length) {
        std::vector<std::uint8_t> part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        NrbfObject object;
        object.className = "untouched";
        std::string reason;
        EXPECT_FALSE(NrbfReader::Read(part, object, reason)) << "length " << length;
        EXPECT_EQ(object.className, "untouched");
        EXPECT_NE(reason.find("at byte"), std::string::npos) << reason;
    }
}

TEST(NrbfReader, RefusesMalformedStreams) {
    const std::vector<std::uint8_t> good = BuildStream(kSettingsMembers);
    // Offsets in the good stream: the header, the library record, the class record's id and name.
    const std::size_t classAt = 17 + 1 + 4 + 1 + StreamShape{}.libraryName.size();
    // With the default shape classAt is 88 and countAt is 107; 13 is the length of
    // "SettingsStore". Both sums count one length byte per name, which holds for names under 128
    // bytes. The count is a little-endian 4, so 0x10 in its third byte makes it 1048580 and 0x80
    // in its fourth makes it negative.
    const std::size_t countAt = classAt + 1 + 4 + 1 + 13;
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
    };
    const Case cases[] = {
        {"trailing garbage", [](auto& b) { b.push_back(0x41); }},
        {"garbage after a zero tail",
         [](auto& b) {
             b.insert(b.end(), {0, 0, 0, 7});
         }},
        {"not a header", [](auto& b) { b[0] = 5; }},
        {"version 2.0", [](auto& b) { b[9] = 2; }},
        {"root with id 0",
         [](auto& b) {
             StreamShape s;
             s.rootId = 0;
             b = BuildStream(kSettingsMembers, s);
         }},
        {"object id used twice",
         [](auto& b) {
             StreamShape s;
             // The root object already has id 1.
             s.enumId = 1;
             b = BuildStream(kSettingsMembers, s);
         }},
        {"enumeration with id 0",
         [](auto& b) {
             StreamShape s;
             s.enumId = 0;
             b = BuildStream(kSettingsMembers, s);
         }},
        {"member count beyond the stream", [&](auto& b) { b[countAt + 2] = 0x10; }},
        {"negative member count", [&](auto& b) { b[countAt + 3] = 0x80; }},
        {"name length beyond the stream",
         [&](auto& b) {
             // The first member name's length, 12, becomes the two bytes 0xFF 0x7F. At seven bits
             // per byte, low bits first, that is 127 + 127 * 128 = 16383, far more than the stream
             // holds.
             b[countAt + 4] = 0xFF;
             b.insert(b.begin() + countAt + 5, 0x7F);
         }},
        {"a six-byte length",
         [&](auto& b) {
             // Five bytes with the continuation bit set go before the old length byte, which makes
             // six. An Int32 length needs five at most.
             b.insert(b.begin() + countAt + 4, {0x80, 0x80, 0x80, 0x80, 0x80});
         }},
        {"unknown record type at the end", [](auto& b) { b.back() = 0x42; }},
        {"no end record",
         [](auto& b) {
             // A zero in place of the end record must not pass as the start of the zero tail.
             b.pop_back();
             b.push_back(0);
         }},
    };
    for (const Case& c : cases) {
        // Each case changes its own copy, so the damage does not add up from case to case.
        std::vector<std::uint8_t> bytes = good;
        c.damage(bytes);
        SettingsStore record;
        std::string reason;
        EXPECT_FALSE(ReadSettings(bytes, record, reason)) << c.what;
        EXPECT_FALSE(reason.empty()) << c.what;
    }
}

TEST(NrbfReader, RefusesValuesOfTheWrongShape) {
    // Returns the settings members with one of them replaced in place, so order and the other
    // members stay valid. A name that is not in the list changes nothing; the stream would then be
    // accepted and the case would fail.
    auto with = [](const char* name, Member::Type type, double value) {
        std::vector<Member> members = kSettingsMembers;
        for (Member& member : members) {
            if (member.name == name) member = {name, type, value};
        }
        return members;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Member> missing = kSettingsMembers;
    missing.pop_back();
    std::vector<Member> doubled = kSettingsMembers;
    doubled.push_back(kSettingsMembers.front());
    const Case cases[] = {
        {"Boolean byte 2", BuildStream(with("SoundEnabled", Member::Type::Bool, 2))},
        {"Int32 where a Boolean belongs", BuildStream(with("MusicEnabled", Member::Type::Int32, 1))},
        {"plain Int32 for the enumeration", BuildStream(with("ControlMethod", Member::Type::Int32, 1))},
        {"unknown control method", BuildStream(with("ControlMethod", Member::Type::Enum, 2))},
        {"negative control method", BuildStream(with("ControlMethod", Member::Type::Enum, -1))},
        {"missing member", BuildStream(missing)},
        {"member listed twice", BuildStream(doubled)},
    };
    for (const Case& c : cases) {
        // Differs from the streams' usual MusicEnabled and IsRightHanded values, so a record
        // filled halfway before the refusal would show up in the comparison.
        SettingsStore record(false, false, ControlMethods::Tilt);
        const SettingsStore before = record;
        std::string reason;
        EXPECT_FALSE(ReadSettings(c.bytes, record, reason)) << c.what;
        EXPECT_FALSE(reason.empty()) << c.what;
        EXPECT_EQ(record, before) << c.what;
    }

    // Progress: money stored as Int64 or Single is refused, not converted.
    for (Member::Type type : {Member::Type::Int64, Member::Type::Single}) {
        NrbfObject object = SaveRecordCodec::ToObject(AnalyticsStore{});
        for (NrbfMember& member : object.members) {
            if (member.name == "PlayerMoney") {
                member.value = type == Member::Type::Single ? NrbfValue::Single(5) : NrbfValue::Int32(5);
                // Only the declared type changes; the number stays as NrbfValue::Int32 set it. The
                // refusal has to come from the type, even though 5 would fit the member.
                if (type == Member::Type::Int64) member.value.primitive = NrbfPrimitive::Int64;
            }
        }
        AnalyticsStore record;
        std::string reason;
        EXPECT_FALSE(SaveRecordCodec::FromObject(object, record, reason));
        EXPECT_NE(reason.find("PlayerMoney"), std::string::npos) << reason;
    }
}

TEST(NrbfReader, RefusesReferencesArraysAndDeepNesting) {
    // Builds a class C with the single member M of the given kind, followed by the raw bytes as
    // its value. Kind 4 also needs a class name and library id; the other kinds passed here (1, 2
    // and 5) get no type entry.
    auto withValue = [](std::uint8_t binaryType, const std::vector<std::uint8_t>& value) {
        NrbfStreamBuilder out;
        out.Header().Library(2, "L").ClassStart(1, "C", {"M"}).Byte(binaryType);
        if (binaryType == 4) out.String("X").Int32(2);
        out.Int32(2);
        out.bytes.insert(out.bytes.end(), value.begin(), value.end());
        out.End();
        return out.bytes;
    };
    NrbfStreamBuilder deep;
    deep.Header().Library(2, "L");
    // The only member of each class is the class opened in the next turn, so kMaxDepth + 1 classes
    // are nested. Using i + 1 keeps their ids distinct.
    for (int i = 0; i <= NrbfReader::kMaxDepth; ++i) {
        deep.ClassStart(i + 1, "D", {"Inner"}).Byte(4).String("D").Int32(2).Int32(2);
    }
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // The raw values start with the record type, followed by its fields with the low byte first:
    // {9, 5, 0, 0, 0} refers to object 5. The undeclared library is 9, as the stream declares only
    // 2. In the UTF-8 case 0xC3 opens a two-byte sequence, but 0x28 cannot continue one.
    const Case cases[] = {
        {"a reference", withValue(4, {9, 5, 0, 0, 0})},
        {"an array", withValue(5, {16, 3, 0, 0, 0, 0, 0, 0, 0})},
        {"class without member types", withValue(4, {3, 3, 0, 0, 0, 1, 'X', 0, 0, 0, 0})},
        {"a string where an object belongs", withValue(4, {6, 3, 0, 0, 0, 1, 'x'})},
        {"undeclared library", withValue(4, {5, 3, 0, 0, 0, 1, 'X', 0, 0, 0, 0, 9, 0, 0, 0})},
        {"unknown primitive code 18", withValue(2, {8, 18, 0})},
        {"text that is not UTF-8", withValue(1, {6, 3, 0, 0, 0, 2, 0xC3, 0x28})},
        {"nested too deeply", deep.bytes},
        {"a library id declared twice", NrbfStreamBuilder()
                                            .Header()
                                            .Library(2, "L")
                                            .Library(2, "M")
                                            .ClassStart(1, "C", {})
                                            .Int32(2)
                                            .End()
                                            .bytes},
    };
    for (const Case& c : cases) {
        NrbfObject object;
        std::string reason;
        EXPECT_FALSE(NrbfReader::Read(c.bytes, object, reason)) << c.what;
        EXPECT_FALSE(reason.empty()) << c.what;
    }
    // The same shapes with a null, a boxed primitive or a string are fine.
    NrbfObject object;
    std::string reason;
    EXPECT_TRUE(NrbfReader::Read(withValue(4, {10}), object, reason)) << reason;
    // The first 8 is the record type, the second the primitive code for Int32, and the value 7
    // follows in four bytes.
    EXPECT_TRUE(NrbfReader::Read(withValue(2, {8, 8, 7, 0, 0, 0}), object, reason)) << reason;
    // The same object receives each read, so a read must replace the members of the one before it.
    // If there were none, at() would throw instead of reading past the end.
    EXPECT_EQ(object.members.at(0).value.AsInt32(), 7);
    EXPECT_TRUE(NrbfReader::Read(withValue(1, {6, 3, 0, 0, 0, 2, 'h', 'i'}), object, reason)) << reason;
    EXPECT_EQ(object.members.at(0).value.text, "hi");
}

}  // namespace
}  // namespace tr
