#pragma once
// Sprites that float on layers of their own between two canvases: those
// that move, turn, grow and fade by the same step every frame (a twinkling
// star). The browser's compositor carries such a motion on, so neither the
// canvases nor the page's main thread do anything for them while the game's
// frames follow it. The renderer (renderer.h) plans each frame here and
// draws the rest on the canvases: what comes before the floats in the
// drawing order (the backdrop) on the one under them, the rest over them.

#include <cstddef>
#include <vector>

#include "platform/catalogue.h"
#include "platform/draw.h"

namespace zv {

// A sprite command's change from one frame to the next.
struct FloatStep {
  double x = 0, y = 0, xscale = 0, yscale = 0, angle = 0, alpha = 0;
};

// A float's motion from now on: its command now and the step each frame.
struct FloatMotion {
  int id = 0;
  std::size_t index = 0;  // the command's place in the frame's list
  SpriteCommand at;
  FloatStep step;
};

class FloatLayers {
 public:
  // At most this many frames of a motion are handed over at once; a float
  // that goes on longer is handed its motion again.
  static constexpr int kHorizon = 240;

  struct Plan {
    std::vector<FloatMotion> motions;  // floats that start, or whose motion changed
    std::vector<int> ends;             // floats that end
  };

  // Plans one frame. `bounds[i]` is the screen area list[i] may touch;
  // `may_float[i]` says whether the page can float list[i]'s picture. The
  // commands before `split` are drawn on the canvas under the floats, the
  // others on the one over them: a float at i must meet none of those in
  // [split, i), which would come out over it. `frames`: the game frames
  // since the last plan (a tick may run none, or two to catch up); `now_ms`
  // the tick's time and `fps` the game's rate: the browser moves a float on
  // by the clock, so a float ends when the game's frames fall behind the
  // clock (a dialog holds the game, a stall drops frames), and the canvas
  // draws the sprite where the game has it.
  // Afterwards canvas_view() is the list as the two canvases draw it.
  Plan plan(const DrawList& list, const std::vector<Rect>& bounds, const Rect& screen,
            const std::vector<bool>& may_float, std::size_t split, int frames, double now_ms, double fps);
  // Every float ends (the canvas is drawn whole again after a change of size).
  std::vector<int> end_all();
  // A float is up: a frame the game drew as the last one still needs a plan
  // (the float must stop where the game's sprite stopped).
  bool any() const;

  // The frame's list with each floating command in the place the canvas
  // keeps for it: the command as it began floating, unseen (alpha 0), so
  // that the canvas has nothing to draw for it while it floats.
  const DrawList& canvas_view() const { return canvas_view_; }

 private:
  // A sprite followed from frame to frame: found again where its last
  // change says it should be, or else at its place in the list.
  struct Track {
    std::size_t index = 0;  // its place in the last frame's list
    SpriteCommand last;
    FloatStep step;     // its last change a frame
    int steady = 0;     // plans in a row with that change
    int id = 0;         // its float, 0 for none
    SpriteCommand origin;  // the float's command when its motion was handed over
    FloatStep motion;
    int frames = 0;     // frames since then
    double since_ms = 0;   // the tick's time then
    SpriteCommand kept;    // the canvas's place for it
  };

  static bool covered(std::size_t i, std::size_t split, const DrawList& list, const std::vector<Rect>& bounds);
  static bool off_the_clock(const Track& t, double now_ms, double fps);

  std::vector<Track> tracks_;
  std::vector<Track> next_;   // the plan's own buffers, kept between plans
  std::vector<int> found_;
  std::vector<bool> taken_;
  DrawList canvas_view_;
  int next_id_ = 1;
};

}  // namespace zv
