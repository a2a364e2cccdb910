#pragma once
// UTF-8 reading and the cleaning of player names before they are stored.
// Called by the request checks (request_check.cpp).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zv::server {

// The code points of a UTF-8 text; nullopt when it is not valid UTF-8
// (overlong forms, surrogates and values past U+10FFFF are invalid).
std::optional<std::vector<char32_t>> decode_utf8(std::string_view text);
std::string encode_utf8(const std::vector<char32_t>& code_points);

// C0 and C1 control characters and DEL.
bool is_control(char32_t c);


// Zero-width characters, bidirectional marks, embeddings, overrides and
// isolates, and every other code point a font draws as nothing (Unicode's
// default-ignorable ones, the interlinear annotation marks): invisible, yet
// they can make one name display as another.
bool is_invisible_format(char32_t c);

// Combining marks (accents and the like) kept in a row after one character.
inline constexpr std::size_t kMaxStackedMarks = 4;

// The name as it is stored: control characters (line feeds included) and
// invisible characters removed, line and paragraph separators turned into
// spaces, combining marks past kMaxStackedMarks in a row removed, runs of
// three or more '_' or ',' shortened to two so that neither list separator
// can appear, cut to max_chars characters, and trailing '_' removed (they
// would join the field separator that follows the name). A name of nothing
// but spaces becomes empty. The result may be empty, which the caller
// refuses. Input must be valid UTF-8.
std::string clean_name(const std::vector<char32_t>& name, std::size_t max_chars);

}  // namespace zv::server
