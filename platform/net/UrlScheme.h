#pragma once

#include <string_view>

namespace tr {

/// True when `url` begins with `scheme` ("https://", "market://", ...), the url's ASCII letters
/// read as lower case; `scheme` itself must be written in lower case.
bool HasUrlScheme(std::string_view url, std::string_view scheme);

}  // namespace tr
