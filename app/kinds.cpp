// Every kind of the game in one table: name, look, depth, factory. Kinds that
// differ only in data come from their folder's table of instances. The order
// is the registration order, which the runtime's kind indices follow.
#include "app/app.h"
#include "daily/kinds.h"
#include "effects/effects.h"
#include "leaderboard/kinds.h"
#include "puzzle/blocks.h"
#include "puzzle/completion.h"
#include "puzzle/goal_display.h"
#include "puzzle/kinds.h"
#include "puzzle/level_screen.h"
#include "screens/buttons.h"
#include "screens/controls.h"
#include "screens/labels.h"
#include "screens/results.h"
#include "screens/startup.h"

namespace zv {

std::vector<KindDef> game_kinds(Game& game) {
  Game* g = &game;
  std::vector<KindDef> kinds = {
      {"goto_obj", "", 0, true, [g] { return make_start_up(*g); }},
      {"reset_o", "reset_s", 0, true, [] { return make_reset_control(); }},
  };
  auto add = [&kinds](KindDef kind) { kinds.push_back(std::move(kind)); };

  // Puzzle play.
  for (Colour c : kColours) {
    const bool blue = c == Colour::Blue;  // the blue kind also sets the frame rate
    add({std::string(colour_kind(c)), "block_" + std::string(colour_name(c)) + "_s", 0, true,
         [g, blue] { return std::make_unique<Block>(*g, blue); }});
  }
  add({kMarkerKind, "empty_s", 0, true, [] { return make_marker(); }});
  add({"yloo_mini", "yloo_mini_s", -100, true, [] { return make_decoration(); }});
  for (const Level& level : game.levels().levels) {
    const Level* l = &level;
    add({controller_kind(level.number), "", 0, true, [g, l] { return std::make_unique<LevelController>(*g, *l); }});
  }
  add({"time_stg_o", "time_stg_s", -1000, true, [g] { return std::make_unique<LevelTimer>(*g); }});
  add({"objectSkipLevel", "skip_s", 0, true, [g] { return std::make_unique<SkipControl>(*g); }});
  add({"giveup_o", "giveup_s", 0, true, [g] { return std::make_unique<GiveUpControl>(*g); }});
  add({"goal_marks_o", "", -10, true, [g] { return std::make_unique<GoalMarks>(*g); }});
  add({"goal_mini_o", "", -10, true, [g] { return std::make_unique<GoalMiniature>(*g); }});
  add({"goal_count_o", "", -10, true, [g] { return std::make_unique<GoalCount>(*g); }});

  // Effects.
  add({kStarKind, "star_s", 0, true, [] { return make_star(kStarKind, 1); }});
  add({kStar2Kind, "star_s", 0, true, [] { return make_star(kStar2Kind, 20); }});
  add({kFadeInKind, "black_s", 0, true, [] { return make_fade_in(); }});
  add({"sadaat", "sadaat_s", 0, true, [] { return make_firework(15, 50); }});
  add({"sadat_2", "sadat_2_s", 0, true, [] { return make_firework(20, 35); }});
  // A screen's background picture: the layout names its look.
  add({"backdrop_o", "", 1e6, true, nullptr});
  add({"planets_o", "planets_s", 0, true, [] { return make_planets(); }});

  // Menus and result screens.
  for (const LevelButtonRow& row : level_button_table())
    add({row.kind, kLevelButtonLook, 0, true, [g, &row] { return make_level_button(*g, row); }});
  for (const GroupButtonRow& row : group_button_table())
    add({row.kind, kGroupButtonLook, 0, true, [g, &row] { return make_group_button(*g, row); }});
  add({"bg_you_win_o", "win_bg_s", kResultDepth, true, [g] { return make_won_backdrop(*g); }});
  add({"bg_you_looz_o1", "lose_bg_s", kResultDepth, true, [g] { return make_lost_backdrop(*g); }});
  add({"face_lose_o", "", 0, true, [g] { return make_lost_play_bookkeeping(*g); }});
  add({"final_rotate", "final_title_s", 0, true, [g] { return make_closing_title(*g); }});
  for (const LabelRow& row : label_table())
    add({row.kind, kLabelLook, 0, true, [g, &row] { return make_time_label(*g, row); }});
  for (const CaptionRow& row : caption_table()) add({row.kind, "", 0, true, [&row] { return make_caption(row); }});
  for (const ControlRow& row : control_table())
    add({row.kind, row.look, 0, true, [g, &row] { return make_control(*g, row); }});

  // Leaderboard.
  add({"object119sendhighscore", "", 0, true, [g] { return make_send_hiscore(*g); }});
  add({"object119drawhighscore1", "hiscore_list_s", 0, true, [g] { return make_hiscore_list(*g, false); }});
  add({"object119drawhighscorelocal", "hiscore_local_s", 0, true, [g] { return make_hiscore_list(*g, true); }});

  // The puzzle of the day.
  for (KindDef& kind : daily_kinds(game)) add(std::move(kind));
  return kinds;
}

}  // namespace zv
