#pragma once

#include <string>
#include <string_view>

// Small ASCII text helpers. They never consult the C locale: key names, markup codes, package
// names and settings read the same on every machine.
namespace tr {

/// The white space Trim removes unless told otherwise: space, tab, line feed, carriage return,
/// vertical tab and form feed.
inline constexpr std::string_view kAsciiBlanks = " \t\n\r\v\f";

/// The ASCII lower case of a letter; every other byte as it is.
constexpr char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

/// The text with its ASCII letters in lower case; other bytes (UTF-8 included) as they are.
inline std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = Lower(c);
    return lower;
}

/// ASCII case-blind equality ("Sup" == "sup"); other bytes compare as they are.
constexpr bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

/// The text without the `blanks` at its start and end (a view into `text`).
constexpr std::string_view Trim(std::string_view text, std::string_view blanks = kAsciiBlanks) {
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

}  // namespace tr
