// Menus and result screens: group and level buttons, won/lost/closing
// screens, total-time labels, captions and navigation controls. Every kind
// of this folder is registered here; the behaviours live beside it, one job
// per file.
#include "game/game.h"
#include "screens/buttons.h"
#include "screens/controls.h"
#include "screens/labels.h"
#include "screens/results.h"

namespace zv {

void register_screen_kinds(Runtime& rt, Game& game) {
  for (const LevelButtonRow& row : level_button_table())
    rt.add_kind(
        {row.kind, kLevelButtonLook, 0, true, [&game, &row] { return make_level_button(game, row); }});
  for (const GroupButtonRow& row : group_button_table())
    rt.add_kind(
        {row.kind, kGroupButtonLook, 0, true, [&game, &row] { return make_group_button(game, row); }});

  rt.add_kind(
      {"bg_you_win_o", "win_bg_s", kResultDepth, true, [&game] { return make_won_backdrop(game); }});
  rt.add_kind(
      {"bg_you_looz_o1", "lose_bg_s", kResultDepth, true, [&game] { return make_lost_backdrop(game); }});
  rt.add_kind({"face_lose_o", "", 0, true, [&game] { return make_lost_play_bookkeeping(game); }});
  rt.add_kind({"final_rotate", "final_title_s", 0, true, [&game] { return make_closing_title(game); }});

  for (const LabelRow& row : label_table())
    rt.add_kind({row.kind, kLabelLook, 0, true, [&game, &row] { return make_time_label(game, row); }});
  for (const CaptionRow& row : caption_table())
    rt.add_kind({row.kind, "", 0, true, [&row] { return make_caption(row); }});
  for (const ControlRow& row : control_table())
    rt.add_kind({row.kind, row.look, 0, true, [&game, &row] { return make_control(game, row); }});
}

}  // namespace zv
