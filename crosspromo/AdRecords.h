#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The cross-promotion catalogue as the game keeps it (in memory and in the cache) and as the
// catalogue server writes it. Plain records; IAS_Manager owns the rules.

namespace tr {

/// Which catalogue file the game reads.
enum class IasPlatform : int { Standard = 0, TV = 1 };

/// One advert of a slot.
struct AdData {
    /// The advert's letter within its slot ('a', 'b', ...).
    char16_t slotChar = u'\0';
    /// Cache file stem: the slot id and the picture's extension ("1a.png"); empty when the
    /// catalogue gave no safe name, and then the picture is never stored.
    std::string fileName;
    bool isTextureFileCached = false;
    bool isTextureReady = false;
    /// The advertised game is installed (as of the last catalogue download).
    bool isInstalled = false;
    /// The advert is for this game itself.
    bool isSelf = false;
    bool isActive = false;
    bool isDownloading = false;
    /// Update time of the picture now loaded.
    std::int64_t lastUpdated = 0;
    /// Update time the catalogue gives.
    std::int64_t newUpdateTime = 0;
    std::string imgUrl;
    /// Store link opened on a click.
    std::string adUrl;
    std::string packageName;
    /// Index of the loaded picture in IAS_Manager's texture list, -1 for none.
    int adTextureId = -1;

    AdData() = default;
    explicit AdData(char16_t c) : slotChar(c) {}
    bool operator==(const AdData&) const = default;
};

/// One slot (1 square, 2 tall, ...) with its adverts in catalogue order.
struct AdSlotData {
    int slotInt = 0;
    std::vector<AdData> advert;
    /// Rotation position: index in `advert` of the advert most recently rotated to.
    int lastSlotId = 0;

    AdSlotData() = default;
    explicit AdSlotData(int slot) : slotInt(slot) {}
    bool operator==(const AdSlotData&) const = default;
};

/// One catalogue file (its index in the URL list is the `jsonFileId`).
struct AdJsonFileData {
    std::vector<AdSlotData> slotInts;
    bool operator==(const AdJsonFileData&) const = default;
};

/// One slot entry of the downloaded JSON. A key that is absent (or of the wrong type) reads as
/// empty; the text keys keep "absent" apart from "empty" because an entry without them is skipped.
struct JsonSlotData {
    // note: the field names are the catalogue's JSON keys, as the server writes them; kept on purpose.
    std::optional<std::string> slotid;
    std::int64_t updatetime = 0;
    bool active = false;
    std::optional<std::string> adurl;
    std::optional<std::string> imgurl;
};

/// The downloaded JSON file.
struct JsonFileData {
    std::vector<JsonSlotData> slots;
    /// Read but not used.
    std::vector<JsonSlotData> containers;
};

/// For a slot: how many adverts beyond the first to keep loaded.
struct AdOffsets {
    int slotid = 0;
    int maxPreloadedAdOffset = 0;
};

}  // namespace tr
