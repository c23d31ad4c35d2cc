// Feeds arbitrary text to the catalogue parser and to the entry field readers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "crosspromo/CatalogueParser.h"

using tr::CatalogueParser;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    tr::JsonFileData file;
    std::string message;
    const auto result = CatalogueParser::Parse(text, file, message);
    if (result == CatalogueParser::Result::Ok && file.slots.empty()) std::abort();
    if (result != CatalogueParser::Result::Ok && !file.slots.empty() &&
        result != CatalogueParser::Result::NoSlots)
        std::abort();

    for (const auto& entry : file.slots) {
        const std::string_view slotid = entry.slotid ? std::string_view(*entry.slotid) : std::string_view();
        const std::string_view imgurl = entry.imgurl ? std::string_view(*entry.imgurl) : std::string_view();
        (void)CatalogueParser::ParseSlotInt(slotid);
        (void)CatalogueParser::SlotLetters(slotid);
        if (entry.adurl) (void)CatalogueParser::ExtractPackageName(*entry.adurl);
        const std::string name = CatalogueParser::MakeCacheFileName(slotid, imgurl);
        // A name that is made must be one the cache check accepts, and never a path.
        if (!name.empty() &&
            (!CatalogueParser::IsSafeCacheFileName(name) || name.find_first_of("/\\") != std::string::npos ||
             name.find("..") != std::string::npos))
            std::abort();
    }
    // The field readers on the raw text as well, which reaches corners JSON strings rarely do.
    (void)CatalogueParser::ExtractPackageName(text);
    (void)CatalogueParser::ExtractPictureExtension(text);
    (void)CatalogueParser::ParseSlotInt(text);
    const std::string name = CatalogueParser::MakeCacheFileName(text.substr(0, 12), text);
    if (!name.empty() && !CatalogueParser::IsSafeCacheFileName(name)) std::abort();
    return 0;
}
