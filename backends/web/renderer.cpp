#include "backends/web/renderer.h"

#include <type_traits>
#include <variant>

#include "backends/web/js_api.h"

namespace zv {

Renderer::Renderer(const Catalogue& catalogue) {
  for (std::size_t i = 0; i < catalogue.sprites.size(); ++i)
    sprites_.emplace(catalogue.sprites[i].name, static_cast<int>(i));
  for (std::size_t i = 0; i < catalogue.fonts.size(); ++i)
    fonts_.emplace(catalogue.fonts[i].name, static_cast<int>(i));
}

bool Renderer::ready(const DrawList& list) const {
  bool all = true;
  for (const DrawCommand& command : list) {
    if (const auto* s = std::get_if<SpriteCommand>(&command)) {
      auto it = sprites_.find(s->sprite);
      // Asks for every missing picture, not only the first.
      if (it != sprites_.end() && !zv_js_sprite_ready(it->second)) all = false;
    }
  }
  return all;
}

void Renderer::render(const DrawList& list) {
  if (drawn_ && list == last_ && !zv_js_canvas_stale()) return;
  if (!ready(list)) return;
  zv_js_frame_begin();
  for (const DrawCommand& command : list) {
    if (const auto* s = std::get_if<SpriteCommand>(&command)) {
      auto it = sprites_.find(s->sprite);
      if (it == sprites_.end()) continue;
      zv_js_sprite(it->second, s->frame, s->x, s->y, s->xscale, s->yscale, s->angle, s->alpha);
    } else if (const auto* t = std::get_if<TextCommand>(&command)) {
      auto it = fonts_.find(t->font);
      // An unknown or unset font draws in the first font of the list.
      const int font = it == fonts_.end() ? 0 : it->second;
      zv_js_text(t->text.c_str(), t->x, t->y, font, static_cast<int>(t->halign),
                 static_cast<int>(t->color & 0xFFFFFF));
    }
  }
  zv_js_frame_end();
  last_ = list;
  drawn_ = true;
}

}  // namespace zv
