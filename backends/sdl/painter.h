#pragma once
// Draws a frame on the SDL renderer in screen units: the runtime's draw list
// (sprites with frame, scale, rotation and opacity; texts with the game's
// fonts), plus the plain boxes and texts the dialog overlay needs. Owned by
// the desktop game, called once per displayed frame.

#include <SDL.h>

#include <cstdint>
#include <string>

#include "platform/catalogue.h"
#include "platform/draw.h"
#include "backends/sdl/letterbox.h"
#include "backends/sdl/sprite_textures.h"
#include "backends/sdl/text_cache.h"

namespace zv::sdl {

class Painter {
 public:
  Painter(SDL_Renderer* renderer, const Catalogue& catalogue, const std::string& asset_dir);

  // Clears the window and limits drawing to the screen's area.
  void begin(const ScreenMapping& mapping);
  // Clears only `region` (screen units) and limits drawing to it: the rest
  // of the window keeps what it shows (software rendering, damage.h).
  void begin_region(const ScreenMapping& mapping, const Rect& region);
  void draw(const DrawList& list);
  // Only the commands that touch `region`.
  void draw(const DrawList& list, const Rect& region);
  void end();

  // The screen area a command may touch (screen units, for damage.h).
  Rect bounds(const DrawCommand& c);
  // `region` in output pixels, rounded outwards and kept to the screen's area.
  SDL_Rect pixels(const Rect& region) const;
  void set_mapping(const ScreenMapping& mapping) { map_ = mapping; }

  // Limits drawing to r (screen units) until the next clip or begin.
  void clip(const Rect& r);
  void fill(const Rect& r, std::uint32_t rgb, double alpha);
  void frame(const Rect& r, std::uint32_t rgb, double thickness);
  // A text with a game font at `size` screen units high (0: the font's own
  // size); wrap > 0 breaks lines wider than that many screen units. Returns
  // the width drawn, in screen units.
  double text(const std::string& font, double size, double x, double y, HAlign align, std::uint32_t rgb,
              const std::string& text, double wrap = 0);
  // The width `text` would take, in screen units.
  double text_width(const std::string& font, double size, const std::string& text);

 private:
  void sprite(const SpriteCommand& c);
  const FontInfo* font_info(const std::string& name) const;
  const Texture& rendered(const std::string& font, double size, HAlign align, double wrap, const std::string& text);

  SDL_Renderer* renderer_;
  const Catalogue& catalogue_;
  SpriteTextures sprites_;
  TextCache texts_;
  ScreenMapping map_;
};

}  // namespace zv::sdl
