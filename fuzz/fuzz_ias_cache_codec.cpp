// Feeds arbitrary text to the catalogue cache decoder; whatever decodes must encode back to the
// same text (the codec is lossless and each text has one decoding).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "crosspromo/IasCacheCodec.h"

using tr::IasCacheCodec;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<tr::AdJsonFileData> files;
    std::string message;
    const auto result = IasCacheCodec::Decode(text, files, message);
    if (result != IasCacheCodec::Result::Ok) {
        if (!files.empty() || message.empty()) std::abort();
    } else {
        if (IasCacheCodec::Encode(files) != text) std::abort();
    }

    // The raw bytes as a payload too, so the decoder's record layer is reached without the fuzzer
    // having to learn Base64 first.
    const std::string wrapped = IasCacheCodec::Base64Encode(text);
    std::string back;
    if (!IasCacheCodec::Base64Decode(wrapped, back) || back != text) std::abort();
    std::vector<tr::AdJsonFileData> again;
    if (IasCacheCodec::Decode(wrapped, again, message) == IasCacheCodec::Result::Ok &&
        IasCacheCodec::Encode(again) != wrapped)
        std::abort();
    return 0;
}
