#pragma once
// UTF-8 text as code points and back, for level names and shared level codes
// (model/) and the service's checks of player names (server/text.cpp).
// Standard library only.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

// The characters of UTF-8 text, or nothing when it is not well-formed UTF-8
// (overlong forms, surrogates and code points past U+10FFFF included).
std::optional<std::vector<char32_t>> code_points(std::string_view utf8);
void append_utf8(std::string& out, char32_t c);

}  // namespace zv
