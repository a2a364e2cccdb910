// Loaders of the sprite, sound and font lists.
#include "platform/catalogue.h"

#include <charconv>
#include <string>
#include <vector>

#include "platform/text_lines.h"

namespace zv {

// Of two sprites with one name the first wins. The pointer leads into `sprites` and is good only
// until that vector changes or the catalogue goes away.
const SpriteInfo* Catalogue::sprite(std::string_view name) const {
  for (const SpriteInfo& s : sprites)
    if (s.name == name) return &s;
  return nullptr;
}

// The index is the sound's position among the rows of sounds.txt, so reordering that file changes
// it.
int Catalogue::sound_index(std::string_view name) const {
  for (std::size_t i = 0; i < sounds.size(); ++i)
    if (sounds[i].name == name) return static_cast<int>(i);
  return -1;
}

const FontInfo* Catalogue::font(std::string_view name) const {
  for (const FontInfo& f : fonts)
    if (f.name == name) return &f;
  return nullptr;
}

namespace {

// Calls `row` with the words of every line that is not blank or a comment;
// stops at the first row that returns false.
template <class Row>
bool for_each_row(std::string_view text, const char* file, std::string* error, Row row) {
  // Counts blank and comment lines too, so the number in a message matches the line in the file.
  int number = 0;
  bool ok = true;
  for_each_line(text, [&](std::string_view line) {
    ++number;
    // The walk over the lines cannot be broken off from here; ignoring the rest keeps the first
    // error from being overwritten.
    if (!ok) return;
    // Without a `#`, `find` gives `npos` and `substr` keeps the whole line.
    const std::vector<std::string> w = words_of(line.substr(0, line.find('#')));
    if (w.empty()) return;
    // An empty string means the row was accepted; anything else is the message to report.
    std::string what = row(w);
    if (!what.empty()) {
      if (error) *error = std::string(file) + ":" + std::to_string(number) + ": " + what;
      ok = false;
    }
  });
  return ok;
}

bool to_double(const std::string& s, double* out) {
  // `from_chars` does not take a leading plus, so it is skipped; a lone "+" is left in place and
  // fails.
  const char* first = s.data() + (s.size() > 1 && s[0] == '+' ? 1 : 0);
  const auto [end, ec] = std::from_chars(first, s.data() + s.size(), *out);
  // The number must fill the whole word: "12px" stops at the p and is refused.
  return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

std::optional<Catalogue> parse_catalogue(std::string_view sprites_txt, std::string_view sounds_txt,
                                         std::string_view fonts_txt, std::string* error) {
  Catalogue c;
  // A row holds name and file, then ten numbers: frames, width, height, origin x and y, the four
  // sides of the outline, and speed.
  bool ok = for_each_row(sprites_txt, "sprites.txt", error, [&](const std::vector<std::string>& w) {
    if (w.size() != 12) return std::string("expected 12 fields, found ") + std::to_string(w.size());
    SpriteInfo s;
    s.name = w[0];
    s.file = w[1];
    double v[10];
    for (int i = 0; i < 10; ++i)
      if (!to_double(w[2 + i], &v[i])) return "not a number: " + w[2 + i];
    // The cast drops the fraction before the check, so 2.9 gives 2 frames and 0.5 gives 0, which
    // is refused.
    s.frames = static_cast<int>(v[0]);
    if (s.frames < 1) return std::string("frames must be 1 or more");
    s.width = v[1];
    s.height = v[2];
    s.origin_x = v[3];
    s.origin_y = v[4];
    s.bbox = Rect{v[5], v[6], v[7], v[8]};
    s.speed = v[9];
    c.sprites.push_back(s);
    return std::string();
  });
  // Once a list has failed, `ok &&` skips the later ones, so `error` keeps the first message.
  ok = ok && for_each_row(sounds_txt, "sounds.txt", error, [&](const std::vector<std::string>& w) {
    if (w.size() != 3) return std::string("expected 3 fields");
    SoundInfo s{w[0], w[1], 0};
    if (!to_double(w[2], &s.seconds) || s.seconds <= 0) return "bad length: " + w[2];
    c.sounds.push_back(s);
    return std::string();
  });
  ok = ok && for_each_row(fonts_txt, "fonts.txt", error, [&](const std::vector<std::string>& w) {
    double size = 0;
    if (w.size() != 3) return std::string("expected 3 fields");
    if (!to_double(w[2], &size) || size <= 0) return "bad size: " + w[2];
    c.fonts.push_back(FontInfo{w[0], w[1], static_cast<int>(size)});
    return std::string();
  });
  // Rows read before the failure are dropped with `c`; callers get a full catalogue or none.
  if (!ok) return std::nullopt;
  return c;
}

}  // namespace zv

#include "platform/services.h"

namespace zv {

std::optional<Catalogue> load_catalogue(const AssetSource& assets, std::string* error) {
  auto sprites = assets.read("sprites.txt");
  auto sounds = assets.read("sounds.txt");
  auto fonts = assets.read("fonts.txt");
  // A list that cannot be read is reported here, before any parsing, with one message for all
  // three files.
  if (!sprites || !sounds || !fonts) {
    if (error) *error = "missing sprites.txt, sounds.txt or fonts.txt in the assets";
    return std::nullopt;
  }
  return parse_catalogue(*sprites, *sounds, *fonts, error);
}

}  // namespace zv
