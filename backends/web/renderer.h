#pragma once
// Hands one frame's DrawList to the canvas code of zorvanta.js: sprites by
// their place in the sprite list (art.json uses the same order),
// fonts by their place in the font list. Used by WebGame after each frame.
// Still screens cost nothing, as their frames are not drawn again, and a
// frame that differs from the last only in a few places (a twinkling star,
// a sliding block) redraws only those places (backends/common/damage.h).

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/catalogue.h"
#include "platform/draw.h"

namespace zv {

class Renderer {
 public:
  Renderer(const Catalogue& catalogue, Rect screen);
  // Draws the list unless it equals the last one drawn and the canvas still
  // shows it; waits (draws nothing) while a picture of it is not ready yet.
  // True when the canvas shows this list now.
  bool render(const DrawList& list);

 private:
  // A command's sprite or font by its place in the list (-1: none), and the
  // screen area it may touch.
  struct Placed {
    int index = -1;
    Rect bounds;
  };
  Placed place(const DrawCommand& command);
  bool ready(const DrawList& list, const std::vector<Placed>& placed);
  void draw(const DrawCommand& command, int index);

  const Catalogue& catalogue_;
  Rect screen_;
  DrawList last_;
  std::vector<Placed> last_placed_;
  bool drawn_ = false;
  std::unordered_map<std::string, int> sprites_;
  std::unordered_map<std::string, int> fonts_;
  // Sprites whose pictures the page has drawn, by place in the list, until
  // the canvas goes stale (a new size draws the pictures again).
  std::vector<bool> ready_;
  // Text widths in screen units by font and text, as the canvas measured them.
  std::unordered_map<std::string, double> widths_;
};

}  // namespace zv
