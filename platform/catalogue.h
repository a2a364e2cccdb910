#pragma once
// The content lists the runtime needs to know: sprites (size, origin, frames,
// collision outline), sounds (in sound-list order) and fonts. Each is read
// from one text file under assets/ by the loaders in catalogue.cpp.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zv {

struct Rect {
  double left = 0, top = 0, right = 0, bottom = 0;
};

struct SpriteInfo {
  std::string name;
  std::string file;     // image under assets/, frames side by side
  int frames = 1;
  double width = 0, height = 0;
  double origin_x = 0, origin_y = 0;
  Rect bbox;            // collision outline, relative to the top-left of the image
  double speed = 1;     // animation frames advanced per game frame at image speed 1
};

struct SoundInfo {
  std::string name;
  std::string file;
  double seconds = 0;   // real length; the headless audio plays it this long
};

struct FontInfo {
  std::string name;
  std::string file;
  int size = 0;         // pixel height in screen units
};

struct Catalogue {
  std::vector<SpriteInfo> sprites;
  std::vector<SoundInfo> sounds;
  std::vector<FontInfo> fonts;

  const SpriteInfo* sprite(std::string_view name) const;
  int sound_index(std::string_view name) const;  // -1 when unknown
  const FontInfo* font(std::string_view name) const;
};

// Parses the three list files. On a malformed line returns the message
// "FILE:LINE: what is wrong" in *error and nullopt.
std::optional<Catalogue> parse_catalogue(std::string_view sprites_txt, std::string_view sounds_txt,
                                         std::string_view fonts_txt, std::string* error);

}  // namespace zv

namespace zv {
class AssetSource;
// Reads sprites.txt, sounds.txt and fonts.txt from the game's assets.
std::optional<Catalogue> load_catalogue(const AssetSource& assets, std::string* error);
}  // namespace zv
