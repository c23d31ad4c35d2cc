/*
 * Compares the start of a URL with a lower-case scheme byte by byte, folding only the URL's ASCII
 * capitals.
 */
#include "platform/net/UrlScheme.h"

#include <cstddef>

namespace tr {

bool HasUrlScheme(std::string_view url, std::string_view scheme) {
    if (url.size() < scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        char c = url[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != scheme[i]) return false;
    }
    return true;
}

}  // namespace tr
