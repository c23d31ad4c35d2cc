#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "crosspromo/AdRecords.h"

namespace tr {

/// Reads the catalogue file of the cross-promotion server and the fields packed into its
/// entries. Everything here treats its input as hostile: sizes and nesting are bounded, and no
/// text from the catalogue reaches a file name unless it passes the checks below.
class CatalogueParser {
public:
    /// Largest catalogue text parsed, bytes.
    static constexpr std::size_t kMaxTextBytes = 1024u * 1024u;
    /// Deepest nesting of arrays and objects accepted.
    static constexpr int kMaxDepth = 16;
    /// Most entries accepted in "slots" (and, separately, in "containers").
    static constexpr std::size_t kMaxEntries = 512;
    /// Most digits in the slot-number part of a slot id used for a file name.
    static constexpr std::size_t kMaxSlotDigits = 9;

    enum class Result {
        Ok,
        /// Not JSON, too large or too deep; the message says why.
        Invalid,
        /// JSON, but not an object.
        NoObject,
        /// An object without a non-empty "slots" array.
        NoSlots,
    };

    /// Parses `text` into `out` (cleared first). On Invalid, `message` names the fault.
    static Result Parse(std::string_view text, JsonFileData& out, std::string& message);

    /// The slot number: every decimal digit of `slotid` in order, read as an int. Nothing when
    /// there is no digit or the number does not fit.
    static std::optional<int> ParseSlotInt(std::string_view slotid);
    /// Every lower-case letter a-z of `slotid` in order (a valid id has exactly one).
    static std::string SlotLetters(std::string_view slotid);

    /// The package name in a store link: the text after the first "id=" up to the next '&',
    /// '?' or line break; empty when there is no "id=".
    static std::string ExtractPackageName(std::string_view adurl);
    /// The picture's extension with its dot, as the catalogue server writes picture paths: the
    /// first dot after "/uploads/adverts/", the letters after it (character codes 'A' to 'z'),
    /// and one more character that is not '(', '?', '|' or '"' (the last letter serves when the
    /// text ends there). Empty when there is none. "…/uploads/adverts/pic.png?v=2" gives ".png".
    static std::string ExtractPictureExtension(std::string_view imgurl);

    /// True for a slot id of 1 to kMaxSlotDigits digits followed by exactly one letter a-z.
    static bool IsSafeSlotId(std::string_view slotid);
    /// True for ".png", ".jpg" and ".jpeg" (any case).
    static bool IsAllowedExtension(std::string_view extension);
    /// The picture's cache file stem (slot id + extension), or empty when either part fails the
    /// checks above.
    static std::string MakeCacheFileName(std::string_view slotid, std::string_view imgurl);
    /// True when `fileName` is a stem MakeCacheFileName could have made (used on cached data).
    static bool IsSafeCacheFileName(std::string_view fileName);
};

}  // namespace tr
