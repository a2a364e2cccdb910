// The editor screen's objects: the grid of cells, the tools, the texts, and
// what the word controls and the keys do to the draft.
#include "maker/editor.h"

#include <array>
#include <cmath>

#include "maker/look.h"
#include "model/level_name.h"
#include "screens/look.h"

namespace zv {

namespace {

// Lets a player paint a draft level cell by cell, size and name it, then check, play or share it.
// The objects work on one shared Maker, which holds the draft, the layer being painted, the tool
// picked for each layer and the running check. A press on a cell reaches Draft::paint with the
// current layer's tool; cells, tools and info text read the Maker afresh as they step or draw, so
// a change needs no message between them. The grid object ties this together: it creates the
// cells, advances the check, hears the name dialog, and is how the keys and arrows find the Maker.
constexpr int kMaxCols = kMaxCodeCols, kMaxRows = kMaxCodeRows;
constexpr double kBoardX = 325, kBoardY = 490;
constexpr double kToolScale = 0.64;

// Each Tool, and the function that makes it, keeps a reference to its row, so the rows have to
// live as long as the program.
constexpr std::array<ToolRow, 7> kTools{{
    {"tool_wall_o", "wall_s", Paint::Wall},
    {"tool_empty_o", "empty_s", Paint::Empty},
    {"tool_blue_o", "block_blue_s", Paint::Blue},
    {"tool_yellow_o", "block_yellow_s", Paint::Yellow},
    {"tool_red_o", "block_red_s", Paint::Red},
    {"tool_purple_o", "block_purple_s", Paint::Purple},
    {"tool_green_o", "block_green_s", Paint::Green},
}};

// Builds a sprite name from a board letter, so a red block gives "block_red_s". A letter that is
// neither the marker nor a colour falls through to the wall; words_of makes the same choices and
// should change with it.
std::string look_of(char letter) {
  if (letter == kMarkerLetter) return "empty_s";
  if (auto c = colour_from_letter(letter)) return "block_" + std::string(colour_name(*c)) + "_s";
  return "wall_s";
}

std::string words_of(char letter) {
  if (letter == kMarkerLetter) return "empty cell";
  if (auto c = colour_from_letter(letter)) return std::string(colour_name(*c));
  return "wall";
}

// "Row 2, column 3: red, goal blue".
std::string cell_words(const Draft& d, int col, int row) {
  // Columns and rows count from 0 in the draft and from 1 in speech: col 2, row 1 is read as "Row
  // 2, column 3".
  std::string out = "Row " + std::to_string(row + 1) + ", column " + std::to_string(col + 1) + ": " +
                    words_of(d.board_at(col, row));
  if (auto goal = colour_from_letter(d.goal_at(col, row))) out += ", goal " + std::string(colour_name(*goal));
  return out;
}

// Holds only its place in the grid and reads its letters from the draft on each use, so an undo, a
// clear or a resize shows without telling the cell.
class EditorCell : public LookedUp<EditorCell> {
 public:
  explicit EditorCell(Maker& maker) : maker_(maker) {}
  int col = 0, row = 0;

  // Where the cell stands on a board of the draft's size, and whether it is on it.
  void place(Object& self) const {
    const Draft& d = maker_.draft();
    // A cell outside the draft's size is hidden, not destroyed, so widening the board later just
    // shows it again. The draw and the arrow search count on hidden cells being left out.
    self.visible = col < d.cols() && row < d.rows();
    // Half the span is taken off to keep the board centred: with 3 columns the offsets are -1, 0
    // and 1, giving x 245, 325 and 405; with 4 they start at -1.5, giving 205. The division by 2.0
    // keeps that half.
    self.x = kBoardX + kCellPitch * (col - (d.cols() - 1) / 2.0);
    self.y = kBoardY + kCellPitch * (row - (d.rows() - 1) / 2.0);
  }
  // Placed again every step because a resize shifts the whole centred board, not just the row or
  // column added.
  void on_step(Object& self) override { place(self); }
  void on_pointer_pressed(Object& self) override { paint(self, true); }
  // A finger drawn across the board paints every cell it passes.
  void on_pointer_held(Object& self) override { paint(self, false); }
  void on_draw(Object& self, Canvas& canvas) override {
    const Draft& d = maker_.draft();
    canvas.draw_self(self);
    const char board = d.board_at(col, row);
    const auto goal = colour_from_letter(d.goal_at(col, row));
    const bool on_goal = maker_.layer == Layer::Goal;
    // The layer not painted shows faintly: the blocks under the goal, small marks on the board.
    const double alpha = on_goal ? 0.35 : board == kMarkerLetter ? 0.5 : 1;
    canvas.draw_sprite(look_of(board), 0, self.x, self.y, kCellScale, kCellScale, 0, alpha);
    // A goal mark is drawn over the block on both layers, but takes its "_lit_s" look only while
    // the goal is being painted. A goal letter that is no colour draws no mark.
    if (goal)
      canvas.draw_sprite("goal_mark_" + std::string(colour_name(*goal)) + (on_goal ? "_lit_s" : "_s"), 0, self.x,
                         self.y);
  }
  void describe(FieldSink& out) const override {
    out.number("col", col);
    out.number("row", row);
    out.text("board", std::string(1, maker_.draft().board_at(col, row)));
    out.text("goal", std::string(1, maker_.draft().goal_at(col, row)));
  }
  std::string focus_words() const override { return cell_words(maker_.draft(), col, row); }

 private:
  // Paints this cell with the tool of the current layer, and clicks and speaks only if the draft
  // reports a change. `pressed` is true for the first touch alone, so a finger dragged over walls
  // on the goal layer does not sound a refusal at each held step.
  void paint(Object& self, bool pressed) {
    if (!self.visible) return;
    Runtime& rt = self.runtime();
    Draft& d = maker_.draft();
    if (d.paint(maker_.layer, col, row, maker_.tool[static_cast<int>(maker_.layer)])) {
      rt.play_sound(kClick);
      rt.say(cell_words(d, col, row));
    } else if (pressed && maker_.layer == Layer::Goal && d.board_at(col, row) == kNoCellLetter) {
      rt.play_sound(kRefused);
      rt.say("A wall has no goal");
    }
  }

  Maker& maker_;
};

// Lays out the cells and runs the draft's check, a slice a frame; hears the name's answer.
class EditorGrid : public LookedUp<EditorGrid> {
 public:
  explicit EditorGrid(Maker& maker) : maker_(maker) {}
  void on_create(Object& self) override {
    // Clears what an earlier visit left in the notice before the info text draws it.
    maker_.forget_notice();
    Runtime& rt = self.runtime();
    for (int r = 0; r < kMaxRows; ++r)
      for (int c = 0; c < kMaxCols; ++c) {
        // The whole grid is created once at the largest size. Each cell starts as col 0, row 0 at
        // (0, 0), so its place is set here at once and the first frame does not show the cells
        // piled up.
        Object& o = rt.create(kCellKind, 0, 0);
        if (auto* cell = o.as<EditorCell>()) {
          cell->col = c;
          cell->row = r;
          cell->place(o);
        }
      }
  }
  void on_step(Object& self) override { maker_.step_checks(self.runtime()); }
  void on_dialog_answer(Object& self, const DialogAnswer& answer) override {
    // Only the answer to the dialog opened by ask_name counts. The id is cleared before looking at
    // `accepted`, so a cancelled dialog is forgotten too.
    if (answer.id != maker_.name_dialog) return;
    maker_.name_dialog = 0;
    if (!answer.accepted) return;
    Runtime& rt = self.runtime();
    const std::optional<std::string> name = tidy_name(answer.text);
    // No tidy name can mean a bad name or a blank answer. Text with something besides spaces is
    // refused and the old name stays; "" or "   " goes on to rename with an empty string, which
    // takes the name away.
    if (!name && answer.text.find_first_not_of(' ') != std::string::npos) {
      rt.play_sound(kRefused);
      maker_.tell(rt, "A name has up to 16 letters, digits, spaces and -");
      return;
    }
    if (maker_.draft().rename(name.value_or(""))) maker_.tell(rt, name ? "Named " + *name : "No name");
  }
  Maker& maker() { return maker_; }
  void describe(FieldSink& out) const override {
    const Draft& d = maker_.draft();
    out.number("cols", d.cols());
    out.number("rows", d.rows());
    out.text("name", d.name());
    out.text("layer", maker_.layer == Layer::Board ? "board" : "goal");
    out.text("tool", paint_name(maker_.layer, maker_.tool[static_cast<int>(maker_.layer)]));
    // Null until a check exists, hence the empty verdict. Par and solution are read from the
    // result only once the draft is proven, and are 0 and "" before that.
    const LevelProof* check = maker_.draft_check();
    out.text("check", check ? verdict_text(check->result()) : "");
    out.number("par", maker_.draft_proven() ? check->result().par : 0);
    out.text("solution", maker_.draft_proven() ? check->result().solution : "");
    out.number("shareable", maker_.draft_shareable());
  }

 private:
  Maker& maker_;
};

class Tool : public LookedUp<Tool> {
 public:
  Tool(Maker& maker, const ToolRow& row) : maker_(maker), row_(row) {}
  void on_create(Object& self) override {
    self.xscale = self.yscale = kToolScale;
    // Sets the visibility at creation, so the wall tool does not flash up for a frame when the
    // goal layer is on.
    on_step(self);
  }
  // The wall is no goal: its tool hides while the goal is painted.
  void on_step(Object& self) override { self.visible = row_.paint != Paint::Wall || maker_.layer == Layer::Board; }
  void on_pointer_released(Object& self) override {
    if (!self.visible) return;
    choose(maker_, row_.paint);
  }
  void on_draw(Object& self, Canvas& canvas) override {
    canvas.draw_sprite(self.sprite, 0, self.x, self.y, self.xscale, self.yscale);
    if (chosen()) canvas.draw_sprite(kPickLook, 0, self.x, self.y);
  }
  void describe(FieldSink& out) const override { out.number("chosen", chosen()); }
  std::string focus_words() const override {
    return "Paint " + paint_name(maker_.layer, row_.paint) + (chosen() ? ", chosen" : "");
  }

  // Static so that editor_key can choose a tool without having its object. The choice is stored
  // under the current layer, so each layer gets its own tool back after a switch.
  static void choose(Maker& maker, Paint paint) {
    Runtime& rt = maker.game().runtime();
    maker.tool[static_cast<int>(maker.layer)] = paint;
    rt.play_sound(kClick);
    rt.say("Painting " + paint_name(maker.layer, paint));
  }

 private:
  bool chosen() const { return maker_.tool[static_cast<int>(maker_.layer)] == row_.paint; }
  Maker& maker_;
  const ToolRow& row_;
};

// The name at the top, the size beside its controls, and the check's verdict
// (or the code last shared) above the word controls.
class EditorInfo : public Behaviour {
 public:
  explicit EditorInfo(Maker& maker) : maker_(maker) {}
  void on_draw(Object&, Canvas& canvas) override {
    const Runtime& rt = maker_.game().runtime();
    const Draft& d = maker_.draft();
    maker_text(canvas, rt, 325, 60, d.name().empty() ? "No name yet" : d.name(), "font1");
    maker_text(canvas, rt, 160, 148, "Width " + std::to_string(d.cols()), "font1");
    maker_text(canvas, rt, 490, 148, "Height " + std::to_string(d.rows()), "font1");
    const LevelProof* check = maker_.draft_check();
    std::string line = maker_.notice();
    // A running check takes the place of the notice until it is done. Rounding down keeps 0.999 at
    // 99%, so 100% does not appear early.
    if (check && !check->done())
      line = "Checking... " + std::to_string(static_cast<int>(std::floor(100 * check->progress()))) + "%";
    draw_notice(canvas, rt, 325, 940, line, maker_.shown_code());
  }

 private:
  Maker& maker_;
};

// Finds the live grid, or null when the editor is not on screen; the key and arrow functions use
// this as their test for being on the editor.
EditorGrid* editor(const Runtime& rt) {
  Object* o = rt.first(kGridKind);
  return o ? o->as<EditorGrid>() : nullptr;
}

}  // namespace

std::unique_ptr<Behaviour> make_grid(Maker& maker) { return std::make_unique<EditorGrid>(maker); }
std::unique_ptr<Behaviour> make_cell(Maker& maker) { return std::make_unique<EditorCell>(maker); }
std::unique_ptr<Behaviour> make_editor_info(Maker& maker) { return std::make_unique<EditorInfo>(maker); }
std::span<const ToolRow> tool_table() { return kTools; }
std::unique_ptr<Behaviour> make_tool(Maker& maker, const ToolRow& row) { return std::make_unique<Tool>(maker, row); }

// Expects one of the two steps to be 0: the spoken size is the width whenever `dcols` is not 0,
// else the height. False means the draft refused the size, and the control then sounds a refusal.
bool resize_draft(Maker& maker, int dcols, int drows) {
  Draft& d = maker.draft();
  if (!d.resize(d.cols() + dcols, d.rows() + drows)) return false;
  maker.tell(maker.game().runtime(), dcols ? "Width " + std::to_string(d.cols()) : "Height " + std::to_string(d.rows()));
  return true;
}

bool switch_layer(Maker& maker) {
  maker.layer = maker.layer == Layer::Board ? Layer::Goal : Layer::Board;
  maker.tell(maker.game().runtime(), maker.layer == Layer::Board ? "Painting the board" : "Painting the goal");
  return true;
}

bool undo_draft(Maker& maker) {
  if (!maker.draft().undo()) return false;
  maker.tell(maker.game().runtime(), "Undone");
  return true;
}

bool clear_draft(Maker& maker) {
  if (!maker.draft().clear()) return false;
  maker.tell(maker.game().runtime(), "Cleared");
  return true;
}

// With no check it starts one, which EditorGrid then steps; with a finished one it tells the
// verdict again. While one is running it does nothing, yet still returns true, so the control
// clicks.
bool check_draft(Maker& maker) {
  if (!maker.draft_check()) {
    maker.check_draft();
  } else if (maker.draft_check()->done()) {
    maker.tell(maker.game().runtime(), verdict_text(maker.draft_check()->result()));
  }
  return true;
}

// The draft gives a level only when it is proven. Without one this says why and returns false, so
// the control adds the refusing sound.
bool play_draft(Maker& maker) {
  Runtime& rt = maker.game().runtime();
  std::optional<SharedLevel> level = maker.draft_level();
  if (!level) {
    maker.tell(rt, "Check the level first: only a proven level can be played");
    return false;
  }
  maker.play(rt, std::move(*level), kMakeScreen);
  return true;
}

// Needs both a level and the draft's leave to be shared. The Share control hides on the same test,
// but the test is repeated here for the moment of the release.
bool share_draft(Maker& maker) {
  std::optional<SharedLevel> level = maker.draft_level();
  if (!level || !maker.draft_shareable()) return false;
  maker.share(maker.game().runtime(), *level);
  return true;
}

// Returns before the player answers. The id kept here is what EditorGrid::on_dialog_answer
// compares, so the new name arrives there.
bool ask_name(Maker& maker) {
  maker.name_dialog = maker.game().runtime().ask_text("Name your level", maker.draft().name());
  return true;
}

// True means the key was used, even when it led to a refusal. The sounds are played here because
// undo_draft leaves them to its caller, as the Undo control does.
bool editor_key(Game& game, Key key, bool ctrl) {
  EditorGrid* grid = editor(game.runtime());
  if (!grid) return false;
  Maker& maker = grid->maker();
  Runtime& rt = game.runtime();
  auto choose = [&](Paint paint) {
    // The wall tool is hidden on the goal layer, so its key has to be refused there as well.
    if (paint == Paint::Wall && maker.layer == Layer::Goal)
      rt.play_sound(kRefused);
    else
      Tool::choose(maker, paint);
    return true;
  };
  switch (key) {
    case Key::Backspace: case Key::U: rt.play_sound(undo_draft(maker) ? kClick : kRefused); return true;
    case Key::Z:
      if (!ctrl) return false;
      rt.play_sound(undo_draft(maker) ? kClick : kRefused);
      return true;
    case Key::B: return choose(Paint::Blue);
    case Key::Y: return choose(Paint::Yellow);
    case Key::R: return choose(Paint::Red);
    case Key::P: return choose(Paint::Purple);
    case Key::G: return choose(Paint::Green);
    case Key::O: return choose(Paint::Empty);
    case Key::X: return choose(Paint::Wall);
    default: return false;
  }
}

Object* editor_arrow(const Runtime& runtime, const Object* focused, Key arrow) {
  if (!editor(runtime)) return nullptr;
  int dc = 0, dr = 0;
  switch (arrow) {
    case Key::Left: dc = -1; break;
    case Key::Right: dc = 1; break;
    case Key::Up: dr = -1; break;
    case Key::Down: dr = 1; break;
    default: return nullptr;
  }
  std::vector<Object*> cells, tools;
  // Hidden objects are skipped, so the arrows cannot reach a cell outside the draft's size or the
  // wall tool on the goal layer.
  for (const auto& o : runtime.objects()) {
    if (!o->alive() || !o->visible) continue;
    if (o->as<EditorCell>()) cells.push_back(o.get());
    if (o->as<Tool>()) tools.push_back(o.get());
  }
  auto cell_at = [&](int col, int row) -> Object* {
    for (Object* o : cells)
      if (o->as<EditorCell>()->col == col && o->as<EditorCell>()->row == row) return o;
    return nullptr;
  };
  const int rows = editor(runtime)->maker().draft().rows();
  if (const EditorCell* cell = focused ? focused->as<EditorCell>() : nullptr) {
    // Down from the last row goes on to the tools.
    if (cell->row + dr == rows && !tools.empty()) return tools.front();
    return cell_at(cell->col + dc, cell->row + dr);
  }
  if (focused && focused->as<Tool>()) {
    // Up from any tool goes to the first cell of the last row, whichever tool had the focus.
    if (dr < 0) return cell_at(0, rows - 1);
    for (std::size_t i = 0; i < tools.size(); ++i)
      if (tools[i] == focused) {
        // For Left, -1 becomes the largest std::size_t and the sum wraps: from tool 2 it gives 1,
        // and from tool 0 a huge number that fails the size test, so the focus stops at the edge.
        // Down gives null.
        const std::size_t next = i + static_cast<std::size_t>(dc);
        return dr == 0 && next < tools.size() ? tools[next] : nullptr;
      }
    return nullptr;
  }
  // With nothing focused, or some other control, any arrow enters the board at its top left cell.
  return cell_at(0, 0);
}

}  // namespace zv
