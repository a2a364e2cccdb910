/*
 * Renders a text on its first request and hands back the stored texture on later ones. Each
 * request stamps its entry with the current frame number; end_frame moves that number on and drops
 * entries whose stamp is too old. A returned reference holds until its entry is dropped, since map
 * nodes do not move.
 */
#include "backends/sdl/text_cache.h"

namespace zv::sdl {

namespace {

constexpr std::uint64_t kKeepFrames = 120;

int wrapped_align(HAlign align) {
  switch (align) {
    case HAlign::Center: return TTF_WRAPPED_ALIGN_CENTER;
    case HAlign::Right: return TTF_WRAPPED_ALIGN_RIGHT;
    default: return TTF_WRAPPED_ALIGN_LEFT;
  }
}

}  // namespace

// Must run before the renderer is destroyed, which frees its textures itself, and before TTF_Quit.
TextCache::~TextCache() {
  for (auto& [key, e] : texts_)
    if (e.texture.texture) SDL_DestroyTexture(e.texture.texture);
  for (auto& [key, f] : fonts_)
    if (f.font) TTF_CloseFont(f.font);
}

TTF_Font* TextCache::font(const std::string& file, int pixels) {
  auto [it, fresh] = fonts_.try_emplace({file, pixels});
  if (fresh) it->second.font = TTF_OpenFont((asset_dir_ + "/" + file).c_str(), pixels);
  // Only a text rendered anew gets here, so a font may be closed while its textures are still
  // drawn; the next new text reopens it.
  it->second.used = frame_;
  return it->second.font;
}

const Texture& TextCache::get(const std::string& font_file, int pixels, HAlign align, int wrap,
                              const std::string& text) {
  auto [it, fresh] = texts_.try_emplace({font_file, pixels, align, wrap, text});
  Entry& e = it->second;
  e.used = frame_;
  // Failures are stored as well: a texture-less entry returns here without another try.
  if (!fresh) return e.texture;
  TTF_Font* f = text.empty() || pixels < 1 ? nullptr : font(font_file, pixels);
  if (!f) return e.texture;
  TTF_SetFontWrappedAlign(f, wrapped_align(align));
  SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                  static_cast<Uint32>(wrap > 0 ? wrap : 0));
  if (!s) return e.texture;
  e.texture.texture = SDL_CreateTextureFromSurface(renderer_, s);
  e.texture.w = s->w;
  e.texture.h = s->h;
  SDL_FreeSurface(s);
  if (e.texture.texture) {
    SDL_SetTextureBlendMode(e.texture.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(e.texture.texture, SDL_ScaleModeNearest);  // always drawn pixel for pixel
  }
  return e.texture;
}

void TextCache::end_frame() {
  ++frame_;
  for (auto it = texts_.begin(); it != texts_.end();) {
    // A text last used in frame 10 has age 1 when that frame ends and goes at age 121, when frame
    // 130 ends.
    if (frame_ - it->second.used > kKeepFrames) {
      if (it->second.texture.texture) SDL_DestroyTexture(it->second.texture.texture);
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = fonts_.begin(); it != fonts_.end();) {
    if (frame_ - it->second.used > kKeepFrames) {
      if (it->second.font) TTF_CloseFont(it->second.font);
      it = fonts_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace zv::sdl
