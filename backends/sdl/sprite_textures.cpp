/*
 * Loads each image at most once: get() looks the name up in a map and stores what it loaded,
 * failures included. The destructor destroys the textures, so the renderer must outlive this
 * object.
 */
#include "backends/sdl/sprite_textures.h"

#include <SDL_image.h>

namespace zv::sdl {

SpriteTextures::~SpriteTextures() {
  for (auto& [file, t] : loaded_)
    if (t.texture) SDL_DestroyTexture(t.texture);
}

Texture& SpriteTextures::get(const std::string& file) {
  auto it = loaded_.find(file);
  if (it != loaded_.end()) return it->second;
  Texture t;
  if (!file.empty()) t.texture = IMG_LoadTexture(renderer_, (asset_dir_ + "/" + file).c_str());
  if (t.texture) {
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    SDL_QueryTexture(t.texture, nullptr, nullptr, &t.w, &t.h);
  }
  return loaded_.emplace(file, t).first->second;
}

}  // namespace zv::sdl
