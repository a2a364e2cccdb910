// Group and level buttons: looks chosen at creation, presses on release.
#include "screens/buttons.h"

#include <array>

#include "screens/look.h"
#include "screens/rating.h"

namespace zv {

namespace {

// Numbers are drawn on the button's dark middle, raised by half a line so
// they sit centred on the look's origin.
constexpr double kNumberRise = 20;

// The sprite goes first so that the number lies on top of it. A button at y 300 gets its number at
// 280.
void draw_with_number(Object& self, Canvas& canvas, int number) {
  canvas.draw_self(self);
  use_label_style(canvas, self.runtime());
  canvas.draw_text(self.x, self.y - kNumberRise, std::to_string(number));
}

// The look is chosen once at creation, but a release and each draw read the game again. The row is
// held by reference and must outlive the button.
class LevelButton : public Behaviour {
 public:
  LevelButton(Game& game, const LevelButtonRow& row) : game_(game), row_(row) {}

  // With save at 7, no_7 gets the current look, no_3 the completed one, and no_9 keeps the look it
  // came with.
  void on_create(Object& self) override {
    const double save = game_.state().save;
    if (save_is(save, row_.level)) {
      self.set_sprite(kCurrentLook);
    } else if (row_.has_completed_look && save_above(save, row_.level)) {
      self.set_sprite(kCompletedLook);
    } else if (!row_.has_completed_look) {
      // By the table only no_1 has no completed look, so it alone gets here, once save is no
      // longer 1.
      self.alpha = 1;
    }
  }

  void on_pointer_released(Object& self) override {
    Runtime& rt = self.runtime();
    // Solved levels stay open for replay: save 7 opens levels 1 to 7 and refuses 8.
    if (row_.always_opens || save_at_least(game_.state().save, row_.level)) {
      rt.goto_screen(row_.screen);
      rt.stop_sound(kMusicSoundNumber);
      rt.play_sound(kClick);
    } else {
      rt.play_sound(kRefused);
    }
  }

  void on_draw(Object& self, Canvas& canvas) override {
    draw_with_number(self, canvas, row_.level);
    // The best stars under the number, once the level has any.
    const LevelRecord* record = game_.records().level(row_.level);
    // A level may have no record, so the pointer is tested before its stars are read.
    if (record && record->best_stars > 0) draw_rating(canvas, record->best_stars, self.x, self.y + 32, 26, 0.5);
  }

 private:
  Game& game_;
  const LevelButtonRow& row_;
};

// Stands for five levels at once. GroupOneButton inherits the look and the drawing and replaces
// only what a release does.
class GroupButton : public Behaviour {
 public:
  GroupButton(Game& game, const GroupButtonRow& row) : game_(game), row_(row) {}

  void on_create(Object& self) override {
    const double save = game_.state().save;
    // Group 3 gives first = 11, so the loop tries levels 11 to 15.
    const int first = 5 * row_.group - 4;
    for (int level = first; level < first + 5; ++level) {
      if (save_is(save, level)) {
        self.set_sprite(kCurrentLook);
        return;
      }
    }
    // Save must be past the group's last level: group 3 turns completed at 16. A group not reached
    // yet keeps its look.
    if (row_.has_completed_look && save_above(save, first + 4)) self.set_sprite(kCompletedLook);
  }

  void on_pointer_released(Object& self) override {
    Runtime& rt = self.runtime();
    // The comparison is strict: group 5 has 20 in its row, so it is refused at save 20 and opens
    // at 21, its own first level.
    if (save_above(game_.state().save, row_.opens_above)) {
      rt.goto_screen(row_.screen);
      rt.play_sound(kClick);
    } else {
      rt.play_sound(kRefused);
    }
  }

  void on_draw(Object& self, Canvas& canvas) override { draw_with_number(self, canvas, row_.group); }

 protected:
  Game& game_;
  const GroupButtonRow& row_;
};

// Group 1 asks for the player's name while nothing is solved, and opens its
// screen 10 frames after the press or after an accepted name. Only the answer
// to its latest prompt counts.
class GroupOneButton : public GroupButton {
 public:
  using GroupButton::GroupButton;

  // No screen opens here directly. Either the timer is set at once, or the prompt's id is kept and
  // on_dialog_answer sets the timer later. The row's opens_above is not consulted, so this button
  // never refuses.
  void on_pointer_released(Object& self) override {
    Runtime& rt = self.runtime();
    if (save_is(game_.state().save, 1))
      prompt_ = rt.ask_text(kNamePrompt, "");
    else
      self.set_timer(0, kGroupOneDelay);
    rt.play_sound(kClick);
  }

  // Both paths end here. Only timer 0 is ever set, so the timer number is ignored.
  void on_timer(Object& self, int) override { self.runtime().goto_screen(row_.screen); }

  void on_dialog_answer(Object& self, const DialogAnswer& answer) override {
    if (prompt_ == 0 || answer.id != prompt_) return;
    // A cancelled or empty answer changes nothing, and the player has to press the button again to
    // get a new prompt.
    if (!answer.accepted || answer.text.empty()) return;
    game_.state().namelocal = answer.text;
    self.set_timer(0, kGroupOneDelay);
  }

  void describe(FieldSink& out) const override { out.number("prompt", prompt_); }

 private:
  int prompt_ = 0;  // request id of the latest name prompt; 0 before the first
};

// Buttons keep references to these rows, so the table needs static storage.
constexpr std::array<GroupButtonRow, 9> kGroups{{
    {"red1_m2_o", 1, 0, true, true, "menu2_1_room"},
    {"red2_m2_o", 2, 4, false, true, "menu2_2_room"},
    {"red3_m2_o", 3, 9, false, true, "menu2_3_room"},
    {"red4_m2_o", 4, 15, false, true, "menu2_4_room"},
    {"red5_m2_o", 5, 20, false, true, "menu2_5_room"},
    {"red6_m2_o", 6, 25, false, true, "menu2_6_room"},
    {"red7_m2_o", 7, 30, false, true, "menu2_7_room"},
    {"red8_m2_o", 8, 35, false, true, "menu2_8_room"},
    {"red9_m2_o", 9, 40, false, false, "menu2_9_room"},
}};

}  // namespace

// Built on the first call and then kept, because every level button refers to its row for as long
// as it lives.
const std::vector<LevelButtonRow>& level_button_table() {
  static const std::vector<LevelButtonRow> table = [] {
    std::vector<LevelButtonRow> rows;
    for (int n = 1; n <= kLevelCount; ++n)
      rows.push_back({"no_" + std::to_string(n), n, level_screen_name(n), n == 1, n != 1});
    return rows;
  }();
  return table;
}

std::span<const GroupButtonRow> group_button_table() { return kGroups; }

std::unique_ptr<Behaviour> make_level_button(Game& game, const LevelButtonRow& row) {
  return std::make_unique<LevelButton>(game, row);
}

std::unique_ptr<Behaviour> make_group_button(Game& game, const GroupButtonRow& row) {
  // The row's flag, not the group number, picks the class that asks for a name.
  if (row.asks_name) return std::make_unique<GroupOneButton>(game, row);
  return std::make_unique<GroupButton>(game, row);
}

}  // namespace zv
