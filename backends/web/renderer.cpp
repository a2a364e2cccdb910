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

void Renderer::render(const DrawList& list) const {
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
}

}  // namespace zv
