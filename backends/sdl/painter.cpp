/*
 * Turns sprites, texts and boxes given in screen units into SDL draw calls in output pixels. The
 * conversions go through map_, which begin(), begin_region() or set_mapping() must set before
 * anything is drawn or measured. A frame starts with begin() for a full redraw or begin_region()
 * for a damaged part, goes on with draw() and the overlay's fill(), frame() and text(), and closes
 * with end(). For partial redraws, bounds() tells which area a command may touch and pixels()
 * which output pixels to clear and clip to.
 */
#include "backends/sdl/painter.h"

#include <algorithm>
#include <cmath>

#include "backends/common/damage.h"

namespace zv::sdl {

namespace {

// The slack absorbs rounding in the mapping: 99.9995 counts as whole, 99.99 does not.
bool whole(float v) { return std::fabs(v - std::round(v)) < 1e-3f; }

// Clamped before the cast, since a value above 1 would not fit the byte: 1.2 gives 255, 0.5 gives
// 128.
Uint8 byte_of(double unit) { return static_cast<Uint8>(std::lround(std::clamp(unit, 0.0, 1.0) * 255)); }

}  // namespace

Painter::Painter(SDL_Renderer* renderer, const Catalogue& catalogue, const std::string& asset_dir)
    : renderer_(renderer), catalogue_(catalogue), sprites_(renderer, asset_dir), texts_(renderer, asset_dir) {}

void Painter::begin(const ScreenMapping& mapping) {
  map_ = mapping;
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  // Keeps sprites that hang over the screen's edge out of the letterbox bars, which stay black.
  clip({0, 0, kScreenWidth, kScreenHeight});
}

void Painter::begin_region(const ScreenMapping& mapping, const Rect& region) {
  map_ = mapping;
  // map_ must already hold the new mapping here, because pixels() converts through it.
  const SDL_Rect box = pixels(region);
  SDL_RenderSetClipRect(renderer_, &box);
  // The fill replaces what was there instead of blending with it. The mode stays set on the
  // renderer, so fill() sets its own.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderFillRect(renderer_, &box);
}

SDL_Rect Painter::pixels(const Rect& r) const {
  // Two pixels more on each side: linear sampling reaches a pixel beyond the edge.
  const Point tl = map_.screen_to_output(std::max(r.left, 0.0), std::max(r.top, 0.0));
  const Point br = map_.screen_to_output(std::min(r.right, kScreenWidth), std::min(r.bottom, kScreenHeight));
  const Point s0 = map_.screen_to_output(0, 0), s1 = map_.screen_to_output(kScreenWidth, kScreenHeight);
  // At scale 2 without bars, a region from 10 to 20 covers pixels 20 to 40 and becomes 18 to 42.
  // The limits s0 and s1 keep the added margin off the bars.
  const int left = std::max(static_cast<int>(std::floor(tl.x)) - 2, static_cast<int>(std::lround(s0.x)));
  const int top = std::max(static_cast<int>(std::floor(tl.y)) - 2, static_cast<int>(std::lround(s0.y)));
  const int right = std::min(static_cast<int>(std::ceil(br.x)) + 2, static_cast<int>(std::lround(s1.x)));
  const int bottom = std::min(static_cast<int>(std::ceil(br.y)) + 2, static_cast<int>(std::lround(s1.y)));
  // A region wholly off the screen would give negative sizes; they become 0.
  return {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

// A text is measured on the texture that draw() asks for with the same arguments, so the measured
// size is the drawn one. An unknown sprite gets an empty rectangle.
Rect Painter::bounds(const DrawCommand& command) {
  if (const auto* c = std::get_if<SpriteCommand>(&command)) {
    const SpriteInfo* info = catalogue_.sprite(c->sprite);
    return info ? sprite_bounds(*info, *c) : Rect{};
  }
  const auto& t = std::get<TextCommand>(command);
  const Texture& tex = rendered(t.font, 0, t.halign, 0, t.text);
  const double w = tex.w / map_.scale(), h = tex.h / map_.scale();
  // A centred text at x 100 that is 40 wide spans 80 to 120; right-aligned it spans 60 to 100.
  const double left = t.halign == HAlign::Center ? t.x - w / 2 : t.halign == HAlign::Right ? t.x - w : t.x;
  // Text is placed on whole pixels: one more unit on each side.
  return {left - 1, t.y - 1, left + w + 1, t.y + h + 1};
}

void Painter::clip(const Rect& r) {
  const Point tl = map_.screen_to_output(r.left, r.top);
  const Point br = map_.screen_to_output(r.right, r.bottom);
  const SDL_Rect box{static_cast<int>(std::lround(tl.x)), static_cast<int>(std::lround(tl.y)),
                     static_cast<int>(std::lround(br.x - tl.x)), static_cast<int>(std::lround(br.y - tl.y))};
  SDL_RenderSetClipRect(renderer_, &box);
}

void Painter::end() { texts_.end_frame(); }

// The list's order is the stacking order: a later command covers an earlier one.
void Painter::draw(const DrawList& list) {
  for (const DrawCommand& c : list) {
    if (const auto* s = std::get_if<SpriteCommand>(&c)) {
      sprite(*s);
    } else {
      const auto& t = std::get<TextCommand>(c);
      text(t.font, 0, t.x, t.y, t.halign, t.color, t.text);
    }
  }
}

void Painter::draw(const DrawList& list, const Rect& region) {
  // As far as pixels() reaches, and a pixel more.
  const double pad = 3 / map_.scale();
  // pixels() rounds outwards by less than one pixel and then adds 2, so the cleared box ends less
  // than 3 pixels beyond the region. A command that touches this margin but was skipped would
  // leave a black gap in it.
  const Rect reach{region.left - pad, region.top - pad, region.right + pad, region.bottom + pad};
  for (const DrawCommand& c : list) {
    if (!meets(bounds(c), reach)) continue;
    if (const auto* s = std::get_if<SpriteCommand>(&c)) {
      sprite(*s);
    } else {
      const auto& t = std::get<TextCommand>(c);
      text(t.font, 0, t.x, t.y, t.halign, t.color, t.text);
    }
  }
}

void Painter::sprite(const SpriteCommand& c) {
  const SpriteInfo* info = catalogue_.sprite(c.sprite);
  if (!info || c.alpha <= 0 || c.xscale == 0 || c.yscale == 0) return;
  // The sign of a scale only mirrors, its size stretches. With width 10, origin_x 2 and xscale -3,
  // ox is (10 - 2) * 3 = 24, so the picture runs from c.x - 24 to c.x + 6.
  const double sx = std::fabs(c.xscale), sy = std::fabs(c.yscale);
  // Mirrored looks keep their origin: the origin's distance from the drawn
  // rectangle's left (top) edge is measured from the other side.
  const double ox = (c.xscale < 0 ? info->width - info->origin_x : info->origin_x) * sx;
  const double oy = (c.yscale < 0 ? info->height - info->origin_y : info->origin_y) * sy;
  const double scale = map_.scale();
  const Point at = map_.screen_to_output(c.x - ox, c.y - oy);
  const SDL_FRect dst{static_cast<float>(at.x), static_cast<float>(at.y),
                      static_cast<float>(info->width * sx * scale), static_cast<float>(info->height * sy * scale)};
  // SDL measures the centre from dst's top left corner, so this is the point (c.x, c.y) and the
  // sprite turns about its origin.
  const SDL_FPoint centre{static_cast<float>(ox * scale), static_cast<float>(oy * scale)};

  Texture& t = sprites_.get(info->file);
  // A sprite without its image is skipped; debug builds outline its place in magenta.
  if (!t.texture) {
#ifndef NDEBUG
    SDL_SetRenderDrawColor(renderer_, 255, 0, 255, 255);
    SDL_RenderDrawRectF(renderer_, &dst);
#endif
    return;
  }
  // Frames stand side by side; the image may hold them at a higher resolution than their size in screen units.
  const int frames = std::max(info->frames, 1);
  // Wraps in both directions, as % keeps the sign of a negative number: with 4 frames, 5 shows
  // frame 1 and -1 shows frame 3.
  const int frame = ((c.frame % frames) + frames) % frames;
  const int fw = t.w / frames;
  const SDL_Rect src{frame * fw, 0, fw, t.h};
  const int flip = (c.xscale < 0 ? SDL_FLIP_HORIZONTAL : 0) | (c.yscale < 0 ? SDL_FLIP_VERTICAL : 0);
  // The opacity stays on the texture, which sprites of the same image share, so it is set anew for
  // each draw.
  SDL_SetTextureAlphaMod(t.texture, byte_of(c.alpha));
  // An image drawn pixel for pixel looks the same sampled either way, and
  // sampling the nearest pixel is much cheaper for a software renderer.
  const bool one_to_one = c.angle == 0 && whole(dst.x) && whole(dst.y) && std::fabs(dst.w - fw) < 1e-3 &&
                          std::fabs(dst.h - t.h) < 1e-3;
  const SDL_ScaleMode filter = one_to_one ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
  // t.filter holds the mode set last, so the flush, which breaks up SDL's batching, happens only
  // when the mode changes.
  if (filter != t.filter) {
    SDL_RenderFlush(renderer_);  // draws already queued keep the filter they were queued with
    SDL_SetTextureScaleMode(t.texture, filter);
    t.filter = filter;
  }
  // The game's angles turn counter-clockwise, SDL's clockwise.
  if (c.angle == 0 && flip == 0)
    SDL_RenderCopyF(renderer_, t.texture, &src, &dst);  // the software renderer's fast path
  else
    SDL_RenderCopyExF(renderer_, t.texture, &src, &dst, -c.angle, &centre, static_cast<SDL_RendererFlip>(flip));
}

// An empty or unknown name falls back to the catalogue's first font; the result is null only when
// there are no fonts.
const FontInfo* Painter::font_info(const std::string& name) const {
  const FontInfo* f = name.empty() ? nullptr : catalogue_.font(name);
  if (!f && !catalogue_.fonts.empty()) f = &catalogue_.fonts.front();  // the default font
  return f;
}

const Texture& Painter::rendered(const std::string& font, double size, HAlign align, double wrap,
                                 const std::string& text) {
  // Static, so that the returned reference outlives the call.
  static const Texture none;
  const FontInfo* f = font_info(font);
  if (!f) return none;
  // Size and wrap width become output pixels, so glyphs are made at their final size: 12 units at
  // scale 1.5 give 18 pixels. Callers divide the texture's size by the scale to get back to screen
  // units.
  const double units = size > 0 ? size : f->size;
  const int pixels = static_cast<int>(std::lround(units * map_.scale()));
  const int wrap_px = wrap > 0 ? static_cast<int>(std::lround(wrap * map_.scale())) : 0;
  return texts_.get(f->file, pixels, align, wrap_px, text);
}

double Painter::text(const std::string& font, double size, double x, double y, HAlign align, std::uint32_t rgb,
                     const std::string& text, double wrap) {
  const Texture& t = rendered(font, size, align, wrap, text);
  if (!t.texture) return 0;
  // The alignment shift comes after the mapping because t.w is already in output pixels.
  Point at = map_.screen_to_output(x, y);
  if (align == HAlign::Center) at.x -= t.w / 2.0;
  if (align == HAlign::Right) at.x -= t.w;
  // Whole pixels keep the glyphs crisp.
  const SDL_Rect dst{static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y)), t.w, t.h};
  // The colour is not part of the request to rendered(); it tints the texture at each draw.
  // 0xFF8000 splits into 255, 128 and 0.
  SDL_SetTextureColorMod(t.texture, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
  SDL_SetTextureAlphaMod(t.texture, 255);
  SDL_RenderCopy(renderer_, t.texture, nullptr, &dst);
  return t.w / map_.scale();
}

double Painter::text_width(const std::string& font, double size, const std::string& text) {
  return rendered(font, size, HAlign::Left, 0, text).w / map_.scale();
}

void Painter::fill(const Rect& r, std::uint32_t rgb, double alpha) {
  const Point a = map_.screen_to_output(r.left, r.top), b = map_.screen_to_output(r.right, r.bottom);
  const SDL_FRect rect{static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(b.x - a.x),
                       static_cast<float>(b.y - a.y)};
  // Set on each call, since begin_region() leaves blending off and alpha would then have no
  // effect.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, byte_of(alpha));
  SDL_RenderFillRectF(renderer_, &rect);
}

// The border lies inside r. The side bars fit between the top and bottom ones, so no corner is
// painted twice: for a height of 50 and t 2 they run from 2 to 48.
void Painter::frame(const Rect& r, std::uint32_t rgb, double t) {
  fill({r.left, r.top, r.right, r.top + t}, rgb, 1);
  fill({r.left, r.bottom - t, r.right, r.bottom}, rgb, 1);
  fill({r.left, r.top + t, r.left + t, r.bottom - t}, rgb, 1);
  fill({r.right - t, r.top + t, r.right, r.bottom - t}, rgb, 1);
}

}  // namespace zv::sdl
