#pragma once
// Hands one frame's DrawList to the canvas code of zorvanta.js: sprites by
// their place in the sprite list (the atlas manifest uses the same order),
// fonts by their place in the font list. Used by WebGame after each frame.

#include <string>
#include <unordered_map>

#include "platform/catalogue.h"
#include "platform/draw.h"

namespace zv {

class Renderer {
 public:
  explicit Renderer(const Catalogue& catalogue);
  void render(const DrawList& list) const;

 private:
  std::unordered_map<std::string, int> sprites_;
  std::unordered_map<std::string, int> fonts_;
};

}  // namespace zv
