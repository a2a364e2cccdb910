#include "backends/web/renderer.h"

#include <algorithm>
#include <span>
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
    : catalogue_(catalogue), screen_(screen), ready_(catalogue.sprites.size(), 0) {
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
    int& known = ready_[static_cast<std::size_t>(sprite)];
    if (known) continue;
    // Asks for every missing picture, not only the first.
    known = zv_js_sprite_ready(sprite);
    if (!known) all = false;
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

const DrawList& Renderer::float_sprites(const DrawList& list, std::vector<Placed>& placed, double fps,
                                       std::size_t split, int frames, double now_ms) {
  std::vector<Rect>& bounds = bounds_;
  std::vector<bool>& may_float = may_float_;
  bounds.resize(list.size());
  may_float.resize(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    bounds[i] = placed[i].bounds;
    may_float[i] = floatable(list[i], placed[i]);
  }
  unplanned_frames_ += frames;
  const FloatLayers::Plan plan = floats_.plan(list, bounds, screen_, may_float, split, unplanned_frames_, now_ms, fps);
  unplanned_frames_ = 0;
  for (int id : plan.ends) zv_js_float_end(id);
  for (const FloatMotion& m : plan.motions) {
    const SpriteCommand& a = m.at;
    const FloatStep& d = m.step;
    zv_js_float(m.id, placed[m.index].index, a.frame, a.x, a.y, a.xscale, a.yscale, a.angle, a.alpha, d.x, d.y,
                d.xscale, d.yscale, d.angle, d.alpha, FloatLayers::kHorizon, fps);
  }
  // A floating command's place on the canvas: unseen, where it began floating.
  const DrawList& view = floats_.canvas_view();
  for (std::size_t i = 0; i < view.size(); ++i)
    if (!(view[i] == list[i])) placed[i] = place(view[i]);
  return view;
}

bool Renderer::floatable(const DrawCommand& command, const Placed& placed) const {
  return placed.index >= 0 && std::holds_alternative<SpriteCommand>(command) &&
         ready_[static_cast<std::size_t>(placed.index)] == 2;
}

bool Renderer::render(const DrawList& list, double fps, int frames, double now_ms) {
  const bool stale = zv_js_canvas_stale() != 0;
  // Nothing moved and nothing floats: the canvases show it already. (While
  // a float is up, a tick that runs no frame still checks it keeps up with
  // the clock: a dialog holds the game.)
  if (drawn_ && !stale && !floats_.any() && list == last_list_) {
    unplanned_frames_ += frames;
    return true;
  }
  if (stale) {
    ready_.assign(catalogue_.sprites.size(), 0);
    last_list_placed_.clear();
    // Floats are placed for the canvas's size: they start again.
    for (int id : floats_.end_all()) zv_js_float_end(id);
  }
  // A command as it was last frame keeps its place (most do).
  std::vector<Placed> placed;
  placed.reserve(list.size());
  const bool alike = list.size() == last_list_.size() && last_list_placed_.size() == list.size();
  for (std::size_t i = 0; i < list.size(); ++i)
    placed.push_back(alike && list[i] == last_list_[i] ? last_list_placed_[i] : place(list[i]));
  if (!ready(list, placed)) {
    unplanned_frames_ += frames;
    // The last screen stays on the canvas while this one's pictures are
    // drawn: its floats stop there with it, as the game drew them last.
    if (drawn_ && !stale && floats_.any()) {
      for (int id : floats_.end_all()) zv_js_float_end(id);
      const DrawList shown = last_list_;
      show(shown, std::vector<Placed>(last_list_placed_), fps, 0, now_ms, false);
    }
    return false;
  }
  show(list, std::move(placed), fps, frames, now_ms, stale);
  return true;
}

void Renderer::show(const DrawList& list, std::vector<Placed> placed, double fps, int frames, double now_ms,
                    bool stale) {
  last_list_placed_ = placed;
  // What comes before the first sprite that could float (the backdrop) goes
  // on the canvas under the floats, the rest on the one over them.
  std::size_t split = list.size();
  for (std::size_t i = 0; i < list.size() && split == list.size(); ++i)
    if (floatable(list[i], placed[i])) split = i;
  const DrawList& view = float_sprites(list, placed, fps, split, frames, now_ms);
  last_list_ = list;
  const bool whole = !drawn_ || stale || split != last_split_ || view.size() != last_.size();
  if (!whole && view == last_) return;
  // The commands' places were found once: by where the command stands in its list.
  auto bounds = [&](const DrawCommand& c) {
    if (!view.empty() && &c >= view.data() && &c < view.data() + view.size())
      return placed[static_cast<std::size_t>(&c - view.data())].bounds;
    return last_placed_[static_cast<std::size_t>(&c - last_.data())].bounds;
  };
  const double pad = kReachPixels / zv_js_canvas_scale();
  for (int layer = 0; layer < 2; ++layer) {
    const std::size_t from = layer ? split : 0, to = layer ? view.size() : split;
    const std::span<const DrawCommand> now(view.data() + from, to - from);
    std::optional<std::vector<Rect>> regions;
    if (!whole) {
      const std::span<const DrawCommand> before(last_.data() + from, to - from);
      if (std::equal(before.begin(), before.end(), now.begin())) continue;  // this canvas shows it already
      regions = changed_regions(before, now, screen_, bounds);
    }
    zv_js_layer_begin(layer, regions ? 0 : 1);
    if (regions) {
      for (const Rect& r : *regions) {
        double box[4] = {r.left, r.top, r.right, r.bottom};
        zv_js_region_begin(box, kClipPixels);
        const Rect reach{box[0] - pad, box[1] - pad, box[2] + pad, box[3] + pad};
        for (std::size_t i = from; i < to; ++i)
          if (meets(placed[i].bounds, reach)) draw(view[i], placed[i].index);
        zv_js_region_end();
      }
    } else {
      for (std::size_t i = from; i < to; ++i) draw(view[i], placed[i].index);
    }
    zv_js_layer_end();
  }
  zv_js_frame_end();
  last_ = view;
  last_placed_ = std::move(placed);
  last_split_ = split;
  drawn_ = true;
}

}  // namespace zv
