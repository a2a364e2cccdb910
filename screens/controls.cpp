// The navigation-control table and its one behaviour.
#include "screens/controls.h"

#include <array>

#include "screens/look.h"

namespace zv {

namespace {

constexpr std::array<ControlRow, 8> kControls{{
    {"back_o", "back_s", "menu_room", nullptr, Trigger::Release, true, true},
    {"object121gotodraw_highscore", "highscore_button_s", "DRAW_HISCORE", nullptr, Trigger::Release, true},
    {"ext_final", "ext_final_s", "goto_room", nullptr, Trigger::Release, true},
    {"go_to_new_highscore", "new_highscore_s", "DRAW_HISCORElocal", nullptr, Trigger::Press, false},
    {"go_to_final_room", "final_room_s", "win_final_room", nullptr, Trigger::Press, false},
    // From the closing screen to the screen that sends the final time.
    {"send_hiscore_o", "highscore_button_s", "send_hiscore_room", nullptr, Trigger::Release, true},
    // Leaves the leaderboard screens, which a finished game reaches too.
    {"back_hs_o", "back_s", "menu_room", "goto_room", Trigger::Release, true, true},
    // From the menu to the player's statistics.
    {"stats_o", "stats_s", "stats_room", nullptr, Trigger::Release, true},
}};

class NavigationControl : public Behaviour {
 public:
  NavigationControl(Game& game, const ControlRow& row) : game_(game), row_(row) {}

  void on_pointer_pressed(Object& self) override {
    if (row_.trigger == Trigger::Press) act(self);
  }

  void on_pointer_released(Object& self) override {
    if (row_.trigger == Trigger::Release) act(self);
  }

 private:
  void act(Object& self) {
    Runtime& rt = self.runtime();
    const bool finished = row_.target_when_finished && game_.state().paus != 0;
    rt.goto_screen(finished ? row_.target_when_finished : row_.target);
    if (row_.clicks) rt.play_sound(kClick);
  }

  Game& game_;
  const ControlRow& row_;
};

}  // namespace

std::span<const ControlRow> control_table() { return kControls; }

std::unique_ptr<Behaviour> make_control(Game& game, const ControlRow& row) {
  return std::make_unique<NavigationControl>(game, row);
}

}  // namespace zv
