#pragma once
// The editor screen (make_room): make_grid_o lays out a cell control for
// each of the 6 x 7 places a board can have (those outside the chosen size
// hidden) and runs the draft's check a slice a frame; the tools choose what
// a cell is painted with, on the board or on the goal; the size controls
// widen and narrow it; make_info_o shows the name, the size and the check's
// verdict. Keys: the arrows move the focus from cell to cell (and along the
// tools), B Y R P G, O and X choose a tool, Backspace, U and Ctrl+Z undo.

#include <memory>
#include <span>

#include "maker/maker.h"

namespace zv {

inline constexpr const char* kGridKind = "make_grid_o";
inline constexpr const char* kCellKind = "make_cell_o";

// Where the cells stand: 80 units apart, the board centred on (325, 490).
inline constexpr double kCellPitch = 80;
inline constexpr double kCellScale = 0.8;   // of the 100-unit block looks

std::unique_ptr<Behaviour> make_grid(Maker& maker);
std::unique_ptr<Behaviour> make_cell(Maker& maker);
std::unique_ptr<Behaviour> make_editor_info(Maker& maker);

// The tools: one behaviour, a row each.
struct ToolRow {
  const char* kind;
  const char* look;
  Paint paint;
};
std::span<const ToolRow> tool_table();
std::unique_ptr<Behaviour> make_tool(Maker& maker, const ToolRow& row);

// What the editor's word controls do (maker/kinds.cpp lists them).
bool resize_draft(Maker& maker, int dcols, int drows);
bool switch_layer(Maker& maker);
bool undo_draft(Maker& maker);
bool clear_draft(Maker& maker);
bool check_draft(Maker& maker);
bool play_draft(Maker& maker);
bool share_draft(Maker& maker);
bool ask_name(Maker& maker);

// The editor's own keys; false for the others and off the editor.
bool editor_key(Game& game, Key key, bool ctrl);
// The control an arrow moves the focus to from `focused` (a cell or a
// tool), or null: off the editor, or at the edge.
Object* editor_arrow(const Runtime& runtime, const Object* focused, Key arrow);

}  // namespace zv
