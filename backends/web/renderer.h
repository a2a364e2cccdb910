#pragma once
// Hands one frame's DrawList to the canvas code of zorvanta.js: sprites by
// their place in the sprite list (art.json uses the same order),
// fonts by their place in the font list. Used by WebGame after each frame.
// Still screens cost nothing, as their frames are not drawn again; a sprite
// that moves on by the same step each frame (a twinkling star) floats on a
// layer the browser moves (float_layers.h), between a canvas under it (the
// backdrop) and one over it (the rest); and a frame that differs from the
// last only in a few places (a sliding block) redraws only those places
// (backends/common/damage.h).

#include <string>
#include <unordered_map>
#include <vector>

#include "backends/web/float_layers.h"
#include "platform/catalogue.h"
#include "platform/draw.h"

namespace zv {

class Renderer {
 public:
  Renderer(const Catalogue& catalogue, Rect screen);
  // Draws the list unless it equals the last one drawn and the canvas still
  // shows it; waits (draws nothing) while a picture of it is not ready yet.
  // True when the canvas (with the floats over it) shows this list now.
  // `fps`: the game's frames a second, at which floats move on; `frames`:
  // the game frames run since the last render; `now_ms`: the tick's time.
  bool render(const DrawList& list, double fps, int frames, double now_ms);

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
  // Draws a list whose pictures are all ready, on the canvases and the floats.
  void show(const DrawList& list, std::vector<Placed> placed, double fps, int frames, double now_ms, bool stale);
  // Hands the floats' changes to the page; the list as the canvases draw it.
  const DrawList& float_sprites(const DrawList& list, std::vector<Placed>& placed, double fps, std::size_t split,
                                int frames, double now_ms);
  bool floatable(const DrawCommand& command, const Placed& placed) const;

  const Catalogue& catalogue_;
  Rect screen_;
  DrawList last_;  // as the canvas shows it
  std::vector<Placed> last_placed_;
  std::size_t last_split_ = 0;  // its first command on the canvas over the floats
  DrawList last_list_;  // as the game drew it
  std::vector<Placed> last_list_placed_;
  FloatLayers floats_;
  int unplanned_frames_ = 0;  // game frames since the floats' last plan
  std::vector<Rect> bounds_;  // float_sprites' buffers, kept between frames
  std::vector<bool> may_float_;
  bool drawn_ = false;
  std::unordered_map<std::string, int> sprites_;
  std::unordered_map<std::string, int> fonts_;
  // By place in the sprite list, whether the page has drawn its picture (1),
  // and can float it too (2), until the canvas goes stale (a new size draws
  // the pictures again); 0 before it said.
  std::vector<int> ready_;
  // Text widths in screen units by font and text, as the canvas measured them.
  std::unordered_map<std::string, double> widths_;
};

}  // namespace zv
