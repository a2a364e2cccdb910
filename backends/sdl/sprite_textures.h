#pragma once
// The sprite images as textures, loaded from assets/<file> on first use and
// kept for the whole run. A missing or broken image is remembered as missing
// and draws nothing. Used by the painter.

#include <SDL.h>

#include <string>
#include <unordered_map>

namespace zv::sdl {

struct Texture {
  SDL_Texture* texture = nullptr;  // null: missing
  int w = 0, h = 0;
  SDL_ScaleMode filter = SDL_ScaleModeLinear;  // how it was last set
};

class SpriteTextures {
 public:
  SpriteTextures(SDL_Renderer* renderer, std::string asset_dir)
      : renderer_(renderer), asset_dir_(std::move(asset_dir)) {}
  ~SpriteTextures();
  SpriteTextures(const SpriteTextures&) = delete;
  SpriteTextures& operator=(const SpriteTextures&) = delete;

  // The image at assets/<file>.
  Texture& get(const std::string& file);

 private:
  SDL_Renderer* renderer_;
  std::string asset_dir_;
  std::unordered_map<std::string, Texture> loaded_;
};

}  // namespace zv::sdl
