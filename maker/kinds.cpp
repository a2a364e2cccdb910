// Made and shared levels: the menu's Create control, and the objects and
// word controls of the editor, the shared board, its won screen and "My
// levels", in one table of controls.
#include "maker/kinds.h"

#include <array>
#include <memory>

#include "maker/editor.h"
#include "maker/levels_list.h"
#include "maker/shared_board.h"
#include "screens/look.h"

namespace zv {

namespace {

// A word control of the maker's screens: acts when released over, clicks
// when it did something and refuses otherwise; one that only shows at
// times (Share once the maker solved the level) hides, and a hidden one
// takes no press.
struct MakerControlRow {
  const char* kind;
  const char* look;
  const char* words;   // what a screen reader says on focus
  bool (*act)(Maker&);
  bool (*shown)(const Maker&) = nullptr;
  Press press = Press::Control;
};

bool go(Maker& maker, const char* screen) {
  maker.game().state().paus = 0;
  maker.game().runtime().goto_screen(screen);
  return true;
}

const std::array<MakerControlRow, 20> kControls{{
    {"make_back_o", "back_s", "Back",
     [](Maker& m) {
       m.forget_unfinished_check();
       return go(m, kMenuScreen);
     },
     nullptr, Press::Back},
    {"make_name_o", "name_s", "Name the level", ask_name},
    {"make_narrower_o", "less_s", "Narrower", [](Maker& m) { return resize_draft(m, -1, 0); }},
    {"make_wider_o", "more_s", "Wider", [](Maker& m) { return resize_draft(m, 1, 0); }},
    {"make_shorter_o", "less_s", "Shorter", [](Maker& m) { return resize_draft(m, 0, -1); }},
    {"make_taller_o", "more_s", "Taller", [](Maker& m) { return resize_draft(m, 0, 1); }},
    {"make_layer_o", "layer_s", "Switch between painting the board and the goal", switch_layer},
    {"make_undo_o", "undo_s", "Undo", undo_draft},
    {"make_clear_o", "clear_s", "Clear", clear_draft},
    {"make_check_o", "check_s", "Check", check_draft},
    {"make_play_o", "play_s", "Play", play_draft},
    {"make_share_o", "share_s", "Share", share_draft, [](const Maker& m) { return m.draft_shareable(); }},
    {"make_levels_o", "my_levels_s", "My levels", [](Maker& m) { return go(m, kMyLevelsScreen); }},
    {"shared_back_o", "back_s", "Back", leave_shared, nullptr, Press::Back},
    {"shared_again_o", "again_s", "Play again", play_shared_again},
    {"shared_share_o", "share_s", "Share", share_shared},
    {"shared_done_o", "back_s", "Back", leave_shared, nullptr, Press::Back},
    {"my_levels_back_o", "back_s", "Back",
     [](Maker& m) {
       m.forget_code();
       return go(m, kMakeScreen);
     },
     nullptr, Press::Back},
    {"my_levels_more_o", "more_levels_s", "More levels", next_page, more_pages},
    {"play_code_o", "play_code_s", "Play a code", ask_code},
}};

class MakerControl : public Behaviour {
 public:
  MakerControl(Maker& maker, const MakerControlRow& row) : maker_(maker), row_(row) {}
  void on_create(Object& self) override { on_step(self); }
  void on_step(Object& self) override {
    if (row_.shown) self.visible = row_.shown(maker_);
    // The switch shows what is painted now.
    if (self.sprite == "layer_s") {
      self.image_speed = 0;
      self.image_index = maker_.layer == Layer::Board ? 0 : 1;
    }
  }
  void on_pointer_released(Object& self) override {
    if (!self.visible) return;
    self.runtime().play_sound(row_.act(maker_) ? kClick : kRefused);
  }
  std::string focus_words() const override { return row_.words; }

 private:
  Maker& maker_;
  const MakerControlRow& row_;
};

// The menu's Create control: opens the editor when released over. As the
// menu first shows, a link that opened the game on a level goes to "My
// levels" to check and play it.
class CreateButton : public Behaviour {
 public:
  explicit CreateButton(Maker& maker) : maker_(maker) {}
  void on_create(Object& self) override {
    if (std::optional<std::string> code = maker_.take_opening_code()) {
      maker_.linked_code = *code;
      self.runtime().goto_screen(kMyLevelsScreen);
    }
  }
  void on_pointer_released(Object& self) override {
    self.runtime().play_sound(kClick);
    self.runtime().goto_screen(kMakeScreen);
  }
  std::string focus_words() const override { return "Create a level"; }

 private:
  Maker& maker_;
};

KindDef control_kind(Maker* maker, const MakerControlRow& row) {
  return {row.kind, row.look, 0, true, [maker, &row] { return std::make_unique<MakerControl>(*maker, row); }, row.press};
}

}  // namespace

std::vector<KindDef> maker_kinds(Game& game) {
  // The kinds keep the editor's state; their makers point to it.
  auto owned = std::make_shared<Maker>(game);
  Maker* maker = owned.get();
  std::vector<KindDef> kinds = {
      {"create_button_o", "create_s", 0, true, [maker] { return std::make_unique<CreateButton>(*maker); },
       Press::Control},
      {kGridKind, "", 0, true, [maker] { return make_grid(*maker); }},
      {kCellKind, "make_cell_s", 0, true, [maker] { return make_cell(*maker); }, Press::Control},
      {"make_info_o", "", 0, true, [maker] { return make_editor_info(*maker); }},
  };
  for (const ToolRow& row : tool_table())
    kinds.push_back({row.kind, row.look, 0, true, [maker, &row] { return make_tool(*maker, row); }, Press::Control});
  for (const MakerControlRow& row : kControls) kinds.push_back(control_kind(maker, row));
  kinds.push_back({"shared_board_o", "", -1000, true, [maker] { return std::make_unique<SharedBoard>(*maker); }});
  kinds.push_back({"shared_result_o", "", 0, true, [maker] { return make_shared_result(*maker); }});
  kinds.push_back({"my_levels_o", "", 0, true, [maker] { return make_levels_list(*maker); }});
  for (const RowSlot& row : row_table())
    kinds.push_back({row.kind, "level_row_s", 0, true, [maker, &row] { return make_level_row(*maker, row); },
                     Press::Control});
  for (KindDef& kind : kinds) kind.shared = owned;
  return kinds;
}

}  // namespace zv
