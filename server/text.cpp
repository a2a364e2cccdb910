#include "server/text.h"

#include <unicode/uchar.h>

#include "model/utf8.h"

namespace zv::server {

std::optional<std::vector<char32_t>> decode_utf8(std::string_view text) { return code_points(text); }

std::string encode_utf8(const std::vector<char32_t>& code_points) {
  std::string out;
  for (char32_t c : code_points) append_utf8(out, c);
  return out;
}

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool is_invisible_format(char32_t c) {
  return c == 0x061C                      // Arabic letter mark
         || c == 0x180E                   // Mongolian vowel separator
         || (c >= 0x200B && c <= 0x200F)  // zero-width space, (non-)joiner, LRM, RLM
         || (c >= 0x202A && c <= 0x202E)  // bidirectional embeddings and overrides
         || (c >= 0x2060 && c <= 0x2064)  // word joiner, invisible operators
         || (c >= 0x2066 && c <= 0x2069)  // bidirectional isolates
         || c == 0xFEFF                   // zero-width no-break space
         || (c >= 0xFFF9 && c <= 0xFFFB)  // interlinear annotation marks
         // What a font draws as nothing: the soft hyphen, the grapheme joiner,
         // variation selectors, tags, the Hangul fillers and the rest of
         // Unicode's default-ignorable code points.
         || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

bool is_combining_mark(char32_t c) { return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_M_MASK) != 0; }

std::string clean_name(const std::vector<char32_t>& name, std::size_t max_chars) {
  std::vector<char32_t> kept;
  std::size_t marks = 0;  // combining marks in a row just before
  for (char32_t c : name) {
    if (is_control(c) || is_invisible_format(c)) continue;
    // Line and paragraph separators would break the name's line where it is shown.
    if (c == 0x2028 || c == 0x2029) c = U' ';
    // Marks stacked past what any script needs only smear over the rows around.
    marks = is_combining_mark(c) ? marks + 1 : 0;
    if (marks > kMaxStackedMarks) continue;
    // A third '_' or ',' in a row would complete a separator: drop it.
    std::size_t n = kept.size();
    if ((c == U'_' || c == U',') && n >= 2 && kept[n - 1] == c && kept[n - 2] == c) continue;
    kept.push_back(c);
  }
  if (kept.size() > max_chars) kept.resize(max_chars);
  while (!kept.empty() && kept.back() == U'_') kept.pop_back();
  // Nothing but spaces shows as no name at all.
  bool blank = true;
  for (char32_t c : kept) blank = blank && u_isUWhiteSpace(static_cast<UChar32>(c));
  if (blank) kept.clear();
  return encode_utf8(kept);
}

}  // namespace zv::server
