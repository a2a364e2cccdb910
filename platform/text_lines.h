#pragma once
// Lines and words of the game's text files, and reading a whole file, without
// the C++ stream library (which would be most of the web build's module).

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

// Calls `line(text)` for each line ('\n' ends one; a last line without one
// counts; a '\r' stays in its line), as std::getline would.
template <class Line>
void for_each_line(std::string_view text, Line line) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    line(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

// The same lines as a list, pointing into `text`.
inline std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  for_each_line(text, [&](std::string_view line) { lines.push_back(line); });
  return lines;
}

// The words of a line, split at white space as `stream >> word` would.
inline std::vector<std::string> words_of(std::string_view line) {
  constexpr std::string_view space = " \t\n\v\f\r";
  std::vector<std::string> words;
  for (std::size_t at = line.find_first_not_of(space); at != std::string_view::npos;) {
    const std::size_t end = line.find_first_of(space, at);
    words.emplace_back(line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    at = end == std::string_view::npos ? end : line.find_first_not_of(space, end);
  }
  return words;
}

// The whole file, or nothing when it cannot be read or is longer than `limit`.
inline std::optional<std::string> read_whole_file(const std::string& path,
                                                  std::size_t limit = std::string::npos) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::nullopt;
  std::string out;
  char buf[8192];
  bool ok = true;
  for (std::size_t n; ok && (n = std::fread(buf, 1, sizeof buf, f)) > 0;) {
    out.append(buf, n);
    ok = out.size() <= limit;
  }
  ok = ok && !std::ferror(f);
  std::fclose(f);
  if (!ok) return std::nullopt;
  return out;
}

}  // namespace zv
