/*
 * Turns the catalogue records into one line of Base64 text and back. Encode walks files, slots and
 * adverts in order, appends their fields to a Writer and converts the bytes to text at the end.
 * Decode takes the same path backwards through a Reader, building a local list that reaches the
 * caller only once all checks have passed. The bytes carry no field names or tags, so both
 * directions must agree on the order and width of each field.
 */
#include "crosspromo/IasCacheCodec.h"

#include <cstring>

namespace tr {

namespace {

constexpr char kMagic[4] = {'I', 'A', 'S', 'C'};
// Decode refuses any other number, so raising this discards caches already stored. Raise it
// whenever the byte layout changes, or old bytes would be read as the wrong fields.
constexpr std::uint8_t kVersion = 1;
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// These bit positions are stored in the cache, so renumbering them changes the meaning of existing
// data. A new flag also needs the mask in ReadAd widened.
enum AdFlag : std::uint8_t {
    kFileCached = 1 << 0,
    kTextureReady = 1 << 1,
    kInstalled = 1 << 2,
    kSelf = 1 << 3,
    kActive = 1 << 4,
    kDownloading = 1 << 5,
};

// Collects the bytes, integers lowest byte first. Shifting instead of copying memory makes the
// result independent of the machine's byte order: U16 of 0x1234 appends 0x34, then 0x12.
class Writer {
public:
    void U8(std::uint8_t v) { bytes_.push_back(static_cast<char>(v)); }
    void U16(std::uint16_t v) {
        for (int i = 0; i < 2; ++i)
            U8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            U8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void U64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i)
            U8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    // Negative numbers travel as their unsigned bit pattern: -1 becomes four 0xFF bytes, and the
    // Reader casts it back.
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    void I64(std::int64_t v) { U64(static_cast<std::uint64_t>(v)); }
    // The length prefix counts bytes and no terminator follows, so a text may be empty or contain
    // zero bytes.
    void Text(const std::string& text) {
        U32(static_cast<std::uint32_t>(text.size()));
        bytes_ += text;
    }
    // Moves the buffer out, so this must be the last call on a Writer.
    std::string Take() { return std::move(bytes_); }

private:
    std::string bytes_;
};

// Reads through a cursor over bytes it doesn't own, which must outlive it. Every read checks the
// remaining length before advancing, so at_ never passes the end and the subtraction bytes_.size()
// - at_ cannot wrap.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    bool U8(std::uint8_t& v) {
        if (at_ >= bytes_.size()) return Fail("the data ends early");
        v = static_cast<std::uint8_t>(bytes_[at_++]);
        return true;
    }
    bool U16(std::uint16_t& v) {
        std::uint64_t wide = 0;
        if (!Little(2, wide)) return false;
        v = static_cast<std::uint16_t>(wide);
        return true;
    }
    bool U32(std::uint32_t& v) {
        std::uint64_t wide = 0;
        if (!Little(4, wide)) return false;
        v = static_cast<std::uint32_t>(wide);
        return true;
    }
    bool I32(std::int32_t& v) {
        std::uint32_t raw = 0;
        if (!U32(raw)) return false;
        v = static_cast<std::int32_t>(raw);
        return true;
    }
    bool I64(std::int64_t& v) {
        std::uint64_t raw = 0;
        if (!Little(8, raw)) return false;
        v = static_cast<std::int64_t>(raw);
        return true;
    }
    // Checking the limit here stops a damaged count from driving a huge loop in Decode. A count
    // equal to the limit is accepted.
    bool Count(std::uint32_t limit, const char* what, std::uint32_t& count) {
        if (!U32(count)) return false;
        if (count > limit) return Fail(std::string("too many ") + what);
        return true;
    }
    bool Text(std::string& text) {
        std::uint32_t length = 0;
        if (!U32(length)) return false;
        if (length > IasCacheCodec::kMaxTextLength) return Fail("a text is too long");
        if (length > bytes_.size() - at_) return Fail("the data ends early");
        text.assign(bytes_.data() + at_, length);
        at_ += length;
        return true;
    }
    bool Magic() {
        if (bytes_.size() - at_ < sizeof(kMagic) ||
            std::memcmp(bytes_.data() + at_, kMagic, sizeof(kMagic)) != 0)
            return Fail("not a cached catalogue");
        at_ += sizeof(kMagic);
        return true;
    }
    bool AtEnd() const { return at_ == bytes_.size(); }
    // Keeps only the first message, the one nearest the cause. The constant false lets callers
    // fail and return in one statement.
    bool Fail(std::string message) {
        if (message_.empty()) message_ = std::move(message);
        return false;
    }
    const std::string& Message() const { return message_; }

private:
    // Checks the whole width first, so a failed read leaves the cursor where it was. The inner
    // cast to an unsigned byte matters: where char is signed, 0xFF would otherwise widen to a
    // negative value and set all the higher bits.
    bool Little(int count, std::uint64_t& v) {
        if (bytes_.size() - at_ < static_cast<std::size_t>(count)) return Fail("the data ends early");
        v = 0;
        for (int i = 0; i < count; ++i)
            v |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(bytes_[at_ + i])) << (8 * i);
        at_ += count;
        return true;
    }

    std::string_view bytes_;
    std::size_t at_ = 0;
    std::string message_;
};

void WriteAd(Writer& w, const AdData& ad) {
    w.U16(static_cast<std::uint16_t>(ad.slotChar));
    w.Text(ad.fileName);
    std::uint8_t flags = 0;
    if (ad.isTextureFileCached) flags |= kFileCached;
    if (ad.isTextureReady) flags |= kTextureReady;
    if (ad.isInstalled) flags |= kInstalled;
    if (ad.isSelf) flags |= kSelf;
    if (ad.isActive) flags |= kActive;
    if (ad.isDownloading) flags |= kDownloading;
    w.U8(flags);
    w.I64(ad.lastUpdated);
    w.I64(ad.newUpdateTime);
    w.Text(ad.imgUrl);
    w.Text(ad.adUrl);
    w.Text(ad.packageName);
    w.I32(ad.adTextureId);
}

// The || chain runs left to right and stops at the first failure, so its order is the stored order
// and must match WriteAd. After a failure the advert is partly filled; Decode drops the whole
// list.
bool ReadAd(Reader& r, AdData& ad) {
    std::uint16_t slotChar = 0;
    std::uint8_t flags = 0;
    if (!r.U16(slotChar) || !r.Text(ad.fileName) || !r.U8(flags) || !r.I64(ad.lastUpdated) ||
        !r.I64(ad.newUpdateTime) || !r.Text(ad.imgUrl) || !r.Text(ad.adUrl) || !r.Text(ad.packageName) ||
        !r.I32(ad.adTextureId)) {
        return false;
    }
    // 0x3F covers the six AdFlag bits. A byte of 0x41 leaves 0x40 after masking and is refused.
    if (flags & ~0x3F) return r.Fail("unknown advert flags");
    ad.slotChar = static_cast<char16_t>(slotChar);
    ad.isTextureFileCached = flags & kFileCached;
    ad.isTextureReady = flags & kTextureReady;
    ad.isInstalled = flags & kInstalled;
    ad.isSelf = flags & kSelf;
    ad.isActive = flags & kActive;
    ad.isDownloading = flags & kDownloading;
    return true;
}

// Inverse of kAlphabet. Anything else gives -1, including '=', which Base64Decode must handle
// beforehand.
int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

// Each three bytes form a 24-bit number cut into four 6-bit indexes: 01 02 03 gives 0, 16, 8, 3,
// or "AQID".
std::string IasCacheCodec::Base64Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap for inputs shorter than two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        const std::uint32_t v = (static_cast<std::uint8_t>(bytes[i]) << 16) |
                                (static_cast<std::uint8_t>(bytes[i + 1]) << 8) |
                                static_cast<std::uint8_t>(bytes[i + 2]);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // One or two bytes left over are padded with zero bits: 01 gives "AQ==", 01 02 gives "AQI=".
    if (const std::size_t rest = bytes.size() - i; rest > 0) {
        std::uint32_t v = static_cast<std::uint8_t>(bytes[i]) << 16;
        if (rest == 2) v |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Empty text succeeds with no bytes. On false, outBytes may still hold the groups decoded so far,
// so callers must ignore it.
bool IasCacheCodec::Base64Decode(std::string_view text, std::string& outBytes) {
    outBytes.clear();
    if (text.size() % 4 != 0) return false;
    outBytes.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int v[4];
        int padding = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + k];
            // Padding counts only in the last two places of the final group; elsewhere '=' falls
            // through and is refused.
            if (c == '=' && last && k >= 2) {
                v[k] = 0;
                ++padding;
                continue;
            }
            if (padding > 0) return false;  // data after padding
            v[k] = Base64Value(c);
            if (v[k] < 0) return false;
        }
        // "AQ==" gives 0x010000 and yields the single byte 01. "AR==" gives 0x011000, whose low 16
        // bits are not zero, so it is refused.
        const std::uint32_t bits = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
        // Unused bits before the padding must be zero, so each text has one decoding.
        if ((padding == 1 && (bits & 0xFF) != 0) || (padding == 2 && (bits & 0xFFFF) != 0)) return false;
        outBytes += static_cast<char>((bits >> 16) & 0xFF);
        if (padding < 2) outBytes += static_cast<char>((bits >> 8) & 0xFF);
        if (padding < 1) outBytes += static_cast<char>(bits & 0xFF);
    }
    return true;
}

// An empty list still yields the header and a zero count: 4 + 1 + 4 = 9 bytes, or 12 characters.
std::string IasCacheCodec::Encode(const std::vector<AdJsonFileData>& files) {
    Writer w;
    for (char c : kMagic)
        w.U8(static_cast<std::uint8_t>(c));
    w.U8(kVersion);
    w.U32(static_cast<std::uint32_t>(files.size()));
    for (const auto& file : files) {
        w.U32(static_cast<std::uint32_t>(file.slotInts.size()));
        for (const auto& slot : file.slotInts) {
            w.I32(slot.slotInt);
            w.I32(slot.lastSlotId);
            w.U32(static_cast<std::uint32_t>(slot.advert.size()));
            for (const auto& ad : slot.advert)
                WriteAd(w, ad);
        }
    }
    return Base64Encode(w.Take());
}

IasCacheCodec::Result IasCacheCodec::Decode(std::string_view text, std::vector<AdJsonFileData>& out,
                                            std::string& message) {
    out.clear();
    message.clear();
    // Tested before decoding, so the text's length bounds the memory used. Overlong text also
    // reports NotBase64.
    if (text.size() > kMaxEncodedLength) {
        message = "the cached text is longer than " + std::to_string(kMaxEncodedLength) + " bytes";
        return Result::NotBase64;
    }
    std::string bytes;
    if (!Base64Decode(text, bytes)) {
        message = "the cached text is not Base64";
        return Result::NotBase64;
    }
    Reader r(bytes);
    std::vector<AdJsonFileData> files;
    // Every BadData return passes through here, taking the Reader's message at the moment of the
    // call.
    auto fail = [&]() {
        message = r.Message().empty() ? "the cached catalogue is damaged" : r.Message();
        return Result::BadData;
    };
    std::uint8_t version = 0;
    std::uint32_t fileCount = 0;
    if (!r.Magic() || !r.U8(version)) return fail();
    // Must come before the counts, since the layout of everything after this byte depends on the
    // version.
    if (version != kVersion) {
        r.Fail("unknown cache version " + std::to_string(version));
        return fail();
    }
    if (!r.Count(kMaxFiles, "catalogue files", fileCount)) return fail();
    for (std::uint32_t f = 0; f < fileCount; ++f) {
        // The reference stays valid because files grows again only on the next pass; the same
        // holds for slot below.
        AdJsonFileData& file = files.emplace_back();
        std::uint32_t slotCount = 0;
        if (!r.Count(kMaxSlotsPerFile, "slots", slotCount)) return fail();
        for (std::uint32_t s = 0; s < slotCount; ++s) {
            AdSlotData& slot = file.slotInts.emplace_back();
            std::uint32_t adCount = 0;
            if (!r.I32(slot.slotInt) || !r.I32(slot.lastSlotId) ||
                !r.Count(kMaxAdvertsPerSlot, "adverts", adCount))
                return fail();
            for (std::uint32_t a = 0; a < adCount; ++a) {
                if (!ReadAd(r, slot.advert.emplace_back())) return fail();
            }
        }
    }
    // Leftover bytes mean the counts and the data disagree, so the whole cache is refused.
    if (!r.AtEnd()) {
        r.Fail("unexpected bytes after the catalogue");
        return fail();
    }
    // The only place out receives data, so a failure halfway never exposes a partial catalogue.
    out = std::move(files);
    return Result::Ok;
}

}  // namespace tr
