/*
 * Turns catalogue text into plain slot records and picks numbers, package names and picture file
 * names out of their text fields. Parse checks the size, then the bracket depth, then the syntax,
 * and copies only keys of the expected type, so each stage can rely on the limits before it. The
 * helpers for slot ids and links work on single strings and keep no state. A cache file name comes
 * out only when both the slot id and the picture's extension pass their checks, and names read
 * back from the cache face the same two tests.
 */
#include "crosspromo/CatalogueParser.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <limits>

namespace tr {

namespace {

using Json = nlohmann::json;

/// Deepest nesting of '[' and '{' outside strings; stops counting once past `limit`.
int NestingDepth(std::string_view text, int limit) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        // Brackets inside a string are text, so {"a":"[["} has depth 1. A backslash shields the
        // character after it, which keeps an escaped quote from ending the string.
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            // One level past the limit settles the caller's comparison, so the rest of the text
            // need not be scanned.
            if (deepest > limit) return deepest;
        } else if (c == ']' || c == '}') {
            // Surplus closers can take the depth below zero; the JSON parser rejects such text
            // afterwards.
            --depth;
        }
    }
    return deepest;
}

std::optional<std::string> TextField(const Json& entry, const char* key) {
    auto it = entry.find(key);
    if (it == entry.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

JsonSlotData ReadEntry(const Json& entry) {
    JsonSlotData slot;
    // An element that is not an object still yields a record, with its text keys absent, so the
    // list keeps one record per array element.
    if (!entry.is_object()) return slot;
    slot.slotid = TextField(entry, "slotid");
    slot.adurl = TextField(entry, "adurl");
    slot.imgurl = TextField(entry, "imgurl");
    if (auto it = entry.find("updatetime"); it != entry.end()) {
        // The library counts unsigned values as integers too, so this test must come first. Values
        // above the int64 maximum are clamped, since 2^63 would otherwise turn negative. A
        // fractional number such as 1.5 matches neither branch and leaves 0.
        if (it->is_number_unsigned()) {
            auto value = it->get<std::uint64_t>();
            slot.updatetime = value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                                  ? std::numeric_limits<std::int64_t>::max()
                                  : static_cast<std::int64_t>(value);
        } else if (it->is_number_integer()) {
            slot.updatetime = it->get<std::int64_t>();
        }
    }
    if (auto it = entry.find("active"); it != entry.end() && it->is_boolean()) slot.active = it->get<bool>();
    return slot;
}

bool ReadEntries(const Json& root, const char* key, std::vector<JsonSlotData>& out, std::string& message) {
    auto it = root.find(key);
    // A missing or mistyped list counts as empty rather than as a fault; for "slots", Parse then
    // answers NoSlots.
    if (it == root.end() || !it->is_array()) return true;
    // Checked before anything is reserved or copied: 513 entries refuse the whole catalogue
    // instead of cutting it short.
    if (it->size() > CatalogueParser::kMaxEntries) {
        message = std::string("\"") + key + "\" has more than " +
                  std::to_string(CatalogueParser::kMaxEntries) + " entries";
        return false;
    }
    out.reserve(it->size());
    for (const Json& entry : *it)
        out.push_back(ReadEntry(entry));
    return true;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

}  // namespace

CatalogueParser::Result CatalogueParser::Parse(std::string_view text, JsonFileData& out,
                                               std::string& message) {
    out = JsonFileData();
    message.clear();
    if (text.size() > kMaxTextBytes) {
        message = "the catalogue is larger than " + std::to_string(kMaxTextBytes) + " bytes";
        return Result::Invalid;
    }
    // Must run before the parser, so that deeply nested text is turned away without building a
    // tree from it.
    if (NestingDepth(text, kMaxDepth) > kMaxDepth) {
        message = "the catalogue nests deeper than " + std::to_string(kMaxDepth) + " levels";
        return Result::Invalid;
    }
    Json root;
    try {
        root = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& error) {
        message = error.what();
        return Result::Invalid;
    }
    // Valid JSON of another kind, such as [] or 5, ends here with an empty message.
    if (!root.is_object()) return Result::NoObject;
    if (!ReadEntries(root, "slots", out.slots, message) ||
        !ReadEntries(root, "containers", out.containers, message)) {
        // The slots may already be filled when the containers prove too long; clearing both keeps
        // an Invalid result from handing out half a catalogue.
        out = JsonFileData();
        return Result::Invalid;
    }
    if (out.slots.empty()) return Result::NoSlots;
    return Result::Ok;
}

std::optional<int> CatalogueParser::ParseSlotInt(std::string_view slotid) {
    std::string digits;
    for (char c : slotid) {
        // Digits are gathered wherever they stand, so "12a" and "1a2" both give 12.
        if (c >= '0' && c <= '9') digits.push_back(c);
    }
    if (digits.empty()) return std::nullopt;
    int value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // A number too large for an int makes from_chars report an error: "4294967296" gives no value.
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

std::string CatalogueParser::SlotLetters(std::string_view slotid) {
    std::string letters;
    for (char c : slotid) {
        if (c >= 'a' && c <= 'z') letters.push_back(c);
    }
    return letters;
}

std::string CatalogueParser::ExtractPackageName(std::string_view adurl) {
    const std::size_t at = adurl.find("id=");
    if (at == std::string_view::npos) return {};
    // Skips the three characters of "id=", so "details?id=com.a.b&hl=en" gives "com.a.b".
    const std::size_t start = at + 3;
    const std::size_t end = adurl.find_first_of("&?\n", start);
    return std::string(
        adurl.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

std::string CatalogueParser::ExtractPictureExtension(std::string_view imgurl) {
    constexpr std::string_view kMarker = "/uploads/adverts/";
    const std::size_t marker = imgurl.find(kMarker);
    if (marker == std::string_view::npos) return {};
    // The range from 'A' to 'z' also holds the six characters between 'Z' and 'a', such as '_' and
    // '['; IsAllowedExtension refuses them later.
    auto isRun = [](char c) { return c >= 'A' && c <= 'z'; };
    auto isTail = [](char c) { return c != '(' && c != '?' && c != '|' && c != '"'; };
    // The look-behind's ".*" does not cross a line break.
    std::size_t limit = imgurl.find('\n', marker + kMarker.size());
    if (limit == std::string_view::npos) limit = imgurl.size();
    // A dot that yields nothing passes the search on: with "a.?b.png" after the marker, the first
    // dot is followed at once by '?', and the second gives ".png".
    for (std::size_t dot = imgurl.find('.', marker + kMarker.size());
         dot != std::string_view::npos && dot < limit; dot = imgurl.find('.', dot + 1)) {
        std::size_t end = dot + 1;
        while (end < imgurl.size() && isRun(imgurl[end]))
            ++end;
        // The extra character lets ".mp3" come out whole, but it also turns ".png&x" into ".png&",
        // which IsAllowedExtension then refuses.
        if (end < imgurl.size() && isTail(imgurl[end])) return std::string(imgurl.substr(dot, end + 1 - dot));
        // Backtrack: the run's last letter is never one of the excluded characters.
        if (end > dot + 1) return std::string(imgurl.substr(dot, end - dot));
    }
    return {};
}

bool CatalogueParser::IsSafeSlotId(std::string_view slotid) {
    // The digit limit also keeps the number within a 32-bit int, so ParseSlotInt finds a value for
    // every id accepted here.
    if (slotid.size() < 2 || slotid.size() > kMaxSlotDigits + 1) return false;
    const char letter = slotid.back();
    if (letter < 'a' || letter > 'z') return false;
    for (std::size_t i = 0; i + 1 < slotid.size(); ++i) {
        if (slotid[i] < '0' || slotid[i] > '9') return false;
    }
    return true;
}

bool CatalogueParser::IsAllowedExtension(std::string_view extension) {
    std::string lower(extension);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower == ".png" || lower == ".jpg" || lower == ".jpeg";
}

std::string CatalogueParser::MakeCacheFileName(std::string_view slotid, std::string_view imgurl) {
    if (!IsSafeSlotId(slotid)) return {};
    const std::string extension = ExtractPictureExtension(imgurl);
    if (!IsAllowedExtension(extension)) return {};
    return std::string(slotid) + extension;
}

bool CatalogueParser::IsSafeCacheFileName(std::string_view fileName) {
    const std::size_t dot = fileName.find('.');
    if (dot == std::string_view::npos) return false;
    // Splitting at the first dot gives "1a.b.png" the extension ".b.png", which is refused; a path
    // separator fails in either half.
    return IsSafeSlotId(fileName.substr(0, dot)) && IsAllowedExtension(fileName.substr(dot)) &&
           !StartsWith(fileName.substr(dot + 1), ".");
}

}  // namespace tr
