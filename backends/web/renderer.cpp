#include "backends/web/renderer.h"

#include <algorithm>
#include <type_traits>
#include <variant>

#include "backends/web/js_api.h"
#include "backends/common/damage.h"

namespace zv {

namespace {

// Canvas pixels around a changed region that it clips to (the edge pixels
// that smoothing touches), and beyond those the pixels whose commands are drawn too.
constexpr double kClipPixels = 1, kReachPixels = 3;
// Text widths remembered before the list starts again (texts change rarely).
constexpr std::size_t kMaxWidths = 512;
// A text line's height, as zorvanta.js spaces lines, to the font's size.
constexpr double kLineHeight = 1.17;

}  // namespace

Renderer::Renderer(const Catalogue& catalogue, Rect screen)
    : catalogue_(catalogue), screen_(screen), ready_(catalogue.sprites.size(), false) {
  for (std::size_t i = 0; i < catalogue.sprites.size(); ++i)
    sprites_.emplace(catalogue.sprites[i].name, static_cast<int>(i));
  for (std::size_t i = 0; i < catalogue.fonts.size(); ++i)
    fonts_.emplace(catalogue.fonts[i].name, static_cast<int>(i));
}

Renderer::Placed Renderer::place(const DrawCommand& command) {
  if (const auto* s = std::get_if<SpriteCommand>(&command)) {
    auto it = sprites_.find(s->sprite);
    if (it == sprites_.end()) return {};
    return {it->second, sprite_bounds(catalogue_.sprites[static_cast<std::size_t>(it->second)], *s)};
  }
  const auto& t = std::get<TextCommand>(command);
  auto it = fonts_.find(t.font);
  // An unknown or unset font draws in the first font of the list.
  const int font = it == fonts_.end() ? 0 : it->second;
  const double size = catalogue_.fonts.empty() ? 30 : catalogue_.fonts[static_cast<std::size_t>(font)].size;
  const std::string key = std::to_string(font) + '\n' + t.text;
  auto w = widths_.find(key);
  if (w == widths_.end()) {
    if (widths_.size() >= kMaxWidths) widths_.clear();
    w = widths_.emplace(key, zv_js_text_width(t.text.c_str(), font)).first;
  }
  const double width = w->second;
  const double lines = 1 + static_cast<double>(std::count(t.text.begin(), t.text.end(), '\n'));
  const double left = t.halign == HAlign::Center ? t.x - width / 2 : t.halign == HAlign::Right ? t.x - width : t.x;
  // Glyphs may reach a little past their advance and below the line.
  const double spill = size * 0.25;
  return {font, {left - spill, t.y - spill, left + width + spill, t.y + lines * size * kLineHeight + spill}};
}

bool Renderer::ready(const DrawList& list, const std::vector<Placed>& placed) {
  bool all = true;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const int sprite = placed[i].index;
    if (sprite < 0 || !std::holds_alternative<SpriteCommand>(list[i])) continue;
    const auto at = static_cast<std::size_t>(sprite);
    if (ready_[at]) continue;
    // Asks for every missing picture, not only the first.
    if (zv_js_sprite_ready(sprite)) ready_[at] = true;
    else all = false;
  }
  return all;
}

void Renderer::draw(const DrawCommand& command, int index) {
  if (index < 0) return;
  if (const auto* s = std::get_if<SpriteCommand>(&command)) {
    zv_js_sprite(index, s->frame, s->x, s->y, s->xscale, s->yscale, s->angle, s->alpha);
  } else if (const auto* t = std::get_if<TextCommand>(&command)) {
    zv_js_text(t->text.c_str(), t->x, t->y, index, static_cast<int>(t->halign), static_cast<int>(t->color & 0xFFFFFF));
  }
}

bool Renderer::render(const DrawList& list) {
  const bool stale = zv_js_canvas_stale() != 0;
  if (drawn_ && list == last_ && !stale) return true;
  if (stale) ready_.assign(catalogue_.sprites.size(), false);
  std::vector<Placed> placed;
  placed.reserve(list.size());
  for (const DrawCommand& command : list) placed.push_back(place(command));
  if (!ready(list, placed)) return false;
  std::optional<std::vector<Rect>> regions;
  if (drawn_ && !stale) {
    // The commands' places were found once: by where the command stands in its list.
    regions = changed_regions(last_, list, screen_, [&](const DrawCommand& c) {
      if (!list.empty() && &c >= list.data() && &c < list.data() + list.size())
        return placed[static_cast<std::size_t>(&c - list.data())].bounds;
      return last_placed_[static_cast<std::size_t>(&c - last_.data())].bounds;
    });
  }
  zv_js_frame_begin(regions ? 0 : 1);
  if (regions) {
    const double pad = kReachPixels / zv_js_canvas_scale();
    for (const Rect& r : *regions) {
      double box[4] = {r.left, r.top, r.right, r.bottom};
      zv_js_region_begin(box, kClipPixels);
      const Rect reach{box[0] - pad, box[1] - pad, box[2] + pad, box[3] + pad};
      for (std::size_t i = 0; i < list.size(); ++i)
        if (meets(placed[i].bounds, reach)) draw(list[i], placed[i].index);
      zv_js_region_end();
    }
  } else {
    for (std::size_t i = 0; i < list.size(); ++i) draw(list[i], placed[i].index);
  }
  zv_js_frame_end();
  last_ = list;
  last_placed_ = std::move(placed);
  drawn_ = true;
  return true;
}

}  // namespace zv
