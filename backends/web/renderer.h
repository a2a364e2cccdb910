#pragma once
// Hands one frame's DrawList to the canvas code of zorvanta.js: sprites by
// their place in the sprite list (art.json uses the same order),
// fonts by their place in the font list. Used by WebGame after each frame;
// still screens cost nothing, as their frames are not drawn again.

#include <string>
#include <unordered_map>

#include "platform/catalogue.h"
#include "platform/draw.h"

namespace zv {

class Renderer {
 public:
  explicit Renderer(const Catalogue& catalogue);
  // Draws the list unless it equals the last one drawn and the canvas still
  // shows it; waits (draws nothing) while a picture of it is not ready yet.
  void render(const DrawList& list);

 private:
  bool ready(const DrawList& list) const;

  DrawList last_;
  bool drawn_ = false;
  std::unordered_map<std::string, int> sprites_;
  std::unordered_map<std::string, int> fonts_;
};

}  // namespace zv
