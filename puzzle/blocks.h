#pragma once
// The shared behaviour of the five block kinds (blo_o, ylo_o, red_o, prpl_o,
// grn_o) and the empty-cell marker object4: views of the level's board
// (level_play.h). A block held under the pointer asks the level's play for
// its slide; it glides 22 % of the remaining distance each frame to the cell
// the play gives it. The marker stands where the play says the empty cell is.

#include "game/game.h"
#include "model/level_file.h"

namespace zv {

inline constexpr const char* kMarkerKind = "object4";
inline constexpr const char* kSolvedLook = "sprite29";

bool is_block_kind(std::string_view kind);

class Block : public LookedUp<Block> {
 public:
  Block(Game& game, bool sets_frame_rate) : game_(game), sets_frame_rate_(sets_frame_rate) {}

  void on_create(Object& self) override;
  void on_step(Object& self) override { BlockStep(self); }
  void on_pointer_held(Object& self) override { BlockLeftPressed(self); }
  void describe(FieldSink& out) const override;

  double TargetX = 0, TargetY = 0;
  double start_x = 0, start_y = 0;  // where the level began, for a restart

  void BlockCreate(Object& self);
  void BlockStep(Object& self);
  void BlockLeftPressed(Object& self);
  bool at_rest(const Object& self) const;
  // The cell the play gave it: it glides there from where it stands.
  void glide_to(double x, double y) {
    TargetX = x;
    TargetY = y;
  }
  // Back to where the level began, at once.
  void return_to_start(Object& self);

 private:
  Game& game_;
  bool sets_frame_rate_;
};

class Marker : public Behaviour {
 public:
  void on_create(Object& self) override { self.alpha = 0.2; }
};

// One frame of the slide: 22 % of the remaining distance, rounded away from zero.
double slide_step(double position, double target);

}  // namespace zv
