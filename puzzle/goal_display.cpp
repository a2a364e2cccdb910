// Shows the player what to build and how far it has come: a mark on every
// goal cell of the board that lights up once a block of its colour rests
// there, a miniature of the goal picture below the board with its name, and
// the count of goal cells met. Draw-only.
#include "puzzle/goal_display.h"

#include "puzzle/completion.h"

namespace zv {

namespace {

// Texts here leave the shared drawing settings as they found them: the
// screens after a level draw with what the level timer set.
class KeptSettings {
 public:
  explicit KeptSettings(Canvas& canvas) : canvas_(canvas), kept_(canvas.settings()) {}
  ~KeptSettings() {
    canvas_.set_color(kept_.color);
    canvas_.set_font(kept_.font);
    canvas_.set_halign(kept_.halign);
  }

 private:
  Canvas& canvas_;
  DrawSettings kept_;
};

}  // namespace

void GoalDisplay::on_create(Object& self) {
  play_ = level_play(game_.runtime());
  if (!play_) return;
  level_ = &play_->level();
  lay_out(self, *level_);
}

void GoalMarks::on_draw(Object&, Canvas& canvas) {
  if (!play_) return;
  for (const GoalEntry& entry : level_->goal)
    canvas.draw_sprite("goal_mark_" + std::string(colour_name(entry.colour)) + (play_->covers(entry) ? "_lit_s" : "_s"),
                       0, entry.x, entry.y);
}

void GoalMiniature::lay_out(const Object& self, const Level& level) {
  const LetterGrid& board = level.file.board;
  const LetterGrid& goal = level.file.goal;
  const double cell = kCellSize * kScale;
  const double left = self.x - board.cols * cell / 2;
  for (int r = 0; r < board.rows; ++r) {
    for (int c = 0; c < board.cols; ++c) {
      if (board.at(c, r) == kNoCellLetter) continue;
      auto colour = colour_from_letter(goal.at(c, r));
      std::string look = colour ? "mini_" + std::string(colour_name(*colour)) + "_s" : "mini_frame_s";
      looks_.push_back({std::move(look), 0, left + c * cell, self.y + r * cell, kScale, kScale});
    }
  }
  name_y_ = self.y + board.rows * cell + kNameGap;
}

void GoalMiniature::on_draw(Object& self, Canvas& canvas) {
  for (const SpriteCommand& look : looks_)
    canvas.draw_sprite(look.sprite, look.frame, look.x, look.y, look.xscale, look.yscale);
  if (!level_ || level_->file.picture.empty()) return;
  KeptSettings kept(canvas);
  canvas.set_color(kWhite);
  canvas.set_font(kNameFont);
  canvas.set_halign(HAlign::Center);
  canvas.draw_text(self.x, name_y_, level_->file.picture);
}

void GoalCount::on_draw(Object& self, Canvas& canvas) {
  if (!play_) return;
  std::size_t met = 0;
  for (const GoalEntry& entry : level_->goal) met += play_->covers(entry);
  KeptSettings kept(canvas);
  canvas.set_color(kWhite);
  canvas.set_font(kFont);
  canvas.set_halign(HAlign::Center);
  canvas.draw_text(self.x, self.y, std::to_string(met) + "/" + std::to_string(level_->goal.size()));
}

}  // namespace zv
