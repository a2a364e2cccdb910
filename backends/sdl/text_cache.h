#pragma once
// Rendered texts as white textures (the painter tints them), keyed by font
// file, pixel size, alignment, wrap width and text, so that a text drawn
// every frame is rendered once. Entries unused for a while are dropped, as
// are fonts opened at sizes no longer drawn (after a window resize).

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "platform/draw.h"
#include "backends/sdl/sprite_textures.h"

namespace zv::sdl {

class TextCache {
 public:
  TextCache(SDL_Renderer* renderer, std::string asset_dir)
      : renderer_(renderer), asset_dir_(std::move(asset_dir)) {}
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // The text rendered with assets/<font_file> at `pixels` high; lines break
  // at "\n" and, when wrap > 0, where a line would grow wider than wrap
  // pixels. Lines are aligned among themselves by `align`. A texture-less
  // result when the font or the text cannot be rendered.
  const Texture& get(const std::string& font_file, int pixels, HAlign align, int wrap, const std::string& text);
  // Call once per drawn frame: forgets what went unused for about two seconds.
  void end_frame();

 private:
  using Key = std::tuple<std::string, int, HAlign, int, std::string>;
  using FontKey = std::tuple<std::string, int>;
  struct Entry {
    Texture texture;
    std::uint64_t used = 0;
  };
  struct Font {
    TTF_Font* font = nullptr;
    std::uint64_t used = 0;
  };
  TTF_Font* font(const std::string& file, int pixels);

  SDL_Renderer* renderer_;
  std::string asset_dir_;
  std::map<Key, Entry> texts_;
  std::map<FontKey, Font> fonts_;
  std::uint64_t frame_ = 0;
};

}  // namespace zv::sdl
