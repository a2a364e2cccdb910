// Every kind of the game in one table: name, look, depth, factory, and
// whether the player presses it (a control, or the screen's back control).
// Kinds that differ only in data come from their folder's table of
// instances. The order is the registration order, which the runtime's kind
// indices follow. Nothing else sets a kind's depth or says what it is to the
// keyboard.
#include "app/app.h"
#include "app/keyboard.h"
#include "daily/kinds.h"
#include "effects/effects.h"
#include "leaderboard/kinds.h"
#include "maker/kinds.h"
#include "puzzle/blocks.h"
#include "puzzle/completion.h"
#include "puzzle/goal_display.h"
#include "puzzle/kinds.h"
#include "puzzle/level_actions.h"
#include "puzzle/level_controls.h"
#include "puzzle/level_screen.h"
#include "screens/buttons.h"
#include "screens/controls.h"
#include "screens/labels.h"
#include "screens/records_display.h"
#include "screens/results.h"
#include "screens/sound_notice.h"
#include "screens/startup.h"
#include "screens/vibration.h"

namespace zv {

std::vector<KindDef> game_kinds(Game& game) {
  Game* g = &game;
  std::vector<KindDef> kinds = {
      {"goto_obj", "", 0, true, [g] { return make_start_up(*g); }},
      {"reset_o", "reset_s", 0, true, [g] { return make_reset_control(*g); }, Press::Control},
  };
  auto add = [&kinds](KindDef kind) { kinds.push_back(std::move(kind)); };
  // A kind the player presses; the keyboard focus goes round these.
  auto control = [&](KindDef kind, Press press = Press::Control) {
    kind.press = press;
    add(std::move(kind));
  };

  // Puzzle play.
  for (Colour c : kColours) {
    const bool blue = c == Colour::Blue;  // the blue kind also sets the frame rate
    add({std::string(colour_kind(c)), "block_" + std::string(colour_name(c)) + "_s", 0, true,
         [g, blue] { return std::make_unique<Block>(*g, blue); }});
  }
  add({kMarkerKind, "empty_s", 0, true, [] { return make_marker(); }});
  add({"yloo_mini", "yloo_mini_s", -100, true, nullptr});
  for (const Level& level : game.levels().levels) {
    const Level* l = &level;
    add({controller_kind(level.number), "", 0, true, [g, l] { return std::make_unique<LevelController>(*g, *l); }});
  }
  add({"time_stg_o", "time_stg_s", -1000, true, [g] { return std::make_unique<LevelTimer>(*g); }});
  control({"objectSkipLevel", "skip_s", 0, true, [g] { return std::make_unique<SkipControl>(*g); }});
  control({"giveup_o", "giveup_s", 0, true, [g] { return std::make_unique<GiveUpControl>(*g); }});
  add({"goal_marks_o", "", -10, true, [g] { return std::make_unique<GoalMarks>(*g); }});
  add({"goal_mini_o", "", -10, true, [g] { return std::make_unique<GoalMiniature>(*g); }});
  for (const LevelControlRow& row : level_control_table())
    control({row.kind, row.look, 0, true, [g, &row] { return make_level_control(*g, row); }});
  add({kPausePanelKind, "pause_panel_s", -5000, true, [g] { return make_pause_panel(*g); }});
  add({kHintMarkKind, "hint_mark_s", -50, true, [g] { return make_hint_mark(*g); }});
  add({"level_info_o", "", -10, true, [g] { return make_level_info(*g); }});
  add({"goal_count_o", "", -10, true, [g] { return std::make_unique<GoalCount>(*g); }});

  // Effects: the fade-in in front of everything, the stars behind the
  // planets, both behind the furniture and in front of the result backdrops.
  add({kStarKind, "star_s", 200, true, [] { return make_star(kStarKind, 1); }});
  add({kStar2Kind, "star_s", 200, true, [] { return make_star(kStar2Kind, 20); }});
  add({kFadeInKind, "black_s", -1e9, true, [] { return make_fade_in(); }});
  add({"sadaat", "sadaat_s", 0, true, [] { return make_firework(15, 50); }});
  add({"sadat_2", "sadat_2_s", 0, true, [] { return make_firework(20, 35); }});
  // A screen's background picture: the layout names its look.
  add({"backdrop_o", "", 1e6, true, nullptr});
  add({"planets_o", "planets_s", 100, true, nullptr});

  // Menus and result screens.
  for (const LevelButtonRow& row : level_button_table())
    control({row.kind, kLevelButtonLook, 0, true, [g, &row] { return make_level_button(*g, row); }});
  for (const GroupButtonRow& row : group_button_table())
    control({row.kind, kGroupButtonLook, 0, true, [g, &row] { return make_group_button(*g, row); }});
  add({"bg_you_win_o", "win_bg_s", kResultDepth, true, [g] { return make_won_backdrop(*g); }});
  add({"bg_you_looz_o1", "lose_bg_s", kResultDepth, true, [g] { return make_lost_backdrop(*g); }});
  add({"face_lose_o", "", 0, true, [g] { return make_lost_play_bookkeeping(*g); }});
  add({"final_rotate", "final_title_s", 0, true, [g] { return make_closing_title(*g); }});
  for (const LabelRow& row : label_table())
    add({row.kind, kLabelLook, 0, true, [g, &row] { return make_time_label(*g, row); }});
  for (const CaptionRow& row : caption_table()) add({row.kind, "", 0, true, [&row] { return make_caption(row); }});
  for (const ControlRow& row : control_table())
    control({row.kind, row.look, 0, true, [g, &row] { return make_control(*g, row); }},
            row.back ? Press::Back : Press::Control);

  // Records and the keyboard.
  add({"win_stats_o", "", 0, true, [g] { return make_won_stats(*g); }});
  for (int group = 1; group <= kGroupCount; ++group)
    add({"group_stars_" + std::to_string(group) + "_o", "", 0, true, [g, group] { return make_group_stars(*g, group); }});
  add({"stats_text_o", "", 0, true, [g] { return make_stats_text(*g); }});
  control({"mute_o", "mute_s", 0, true, [g] { return make_mute_control(*g); }});
  control({kVibrateKind, "vibrate_s", 0, true, [g] { return make_vibrate_control(*g); }});
  add({kFocusKind, "focus_s", -6000, true, [] { return make_focus_ring(); }});

  // Leaderboard.
  add({"object119sendhighscore", "", 0, true, [g] { return make_send_hiscore(*g); }});
  add({"object119drawhighscore1", "hiscore_list_s", 0, true, [g] { return make_hiscore_list(*g, false); }});
  add({"object119drawhighscorelocal", "hiscore_local_s", 0, true, [g] { return make_hiscore_list(*g, true); }});

  // The puzzle of the day.
  for (KindDef& kind : daily_kinds(game)) add(std::move(kind));

  // The sound switch's notice, wherever it is switched.
  add({kSoundNoticeKind, "", 0, true, [g] { return make_sound_notice(*g); }});

  // Made and shared levels.
  for (KindDef& kind : maker_kinds(game)) add(std::move(kind));
  return kinds;
}

}  // namespace zv
