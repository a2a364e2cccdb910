#pragma once
// The level on the editor: a board of up to 6 x 7 cells and its goal, each
// cell a colour, the empty cell or a wall (no cell), each goal cell a colour
// or nothing, and the level's name; every change can be undone. The editor
// screen's objects paint it; the check and the code read it. Pure data.

#include <cstdint>
#include <string>
#include <vector>

#include "model/level_code.h"

namespace zv {

// What a cell can be painted with: on the board a wall, the empty cell or a
// colour; on the goal, Empty stands for "no entry" and Wall paints nothing.
enum class Paint { Wall, Empty, Blue, Yellow, Red, Purple, Green };
inline constexpr Paint kPaints[] = {Paint::Wall, Paint::Empty, Paint::Blue, Paint::Yellow,
                                    Paint::Red, Paint::Purple, Paint::Green};
enum class Layer { Board, Goal };

class Draft {
 public:
  // The first level a maker sees: 4 x 4, blue blocks and the empty cell in the corner, no goal.
  Draft();

  int cols() const { return cols_; }
  int rows() const { return rows_; }
  // Board letters B Y R P G o . and goal letters B Y R P G . (code letters).
  char board_at(int col, int row) const { return board_[index(col, row)]; }
  char goal_at(int col, int row) const { return goal_[index(col, row)]; }
  const std::string& name() const { return name_; }
  // Changes so far: a check or a code belongs to the draft as it was.
  std::uint64_t revision() const { return revision_; }

  // Each returns false, and changes nothing, when it would change nothing
  // or the rule refuses: a size outside 3..6 x 3..7; a goal entry on a
  // wall. Painting the empty cell moves it (the cell it leaves takes what
  // the painted cell held); a wall takes its cell's goal entry away.
  bool paint(Layer layer, int col, int row, Paint paint);
  bool resize(int cols, int rows);
  bool rename(const std::string& name);   // a tidy name (level_name.h), or "" for none
  // The board back to blue blocks and the corner's empty cell, the goal to nothing.
  bool clear();
  bool undo();
  bool can_undo() const { return !history_.empty(); }

  // The level within the board's size, as a code holds it (with the par given).
  CodeLevel level(int par = 0) const;
  // Takes a shared level in (its cells, goal and name); an undoable change.
  void load(const CodeLevel& level);

 private:
  static constexpr int kCols = 6, kRows = 7;
  static std::size_t index(int col, int row) { return static_cast<std::size_t>(row * kCols + col); }
  struct State {
    int cols, rows;
    std::string board, goal, name;
  };
  void remember();

  int cols_ = 4, rows_ = 4;
  std::string board_, goal_;   // kCols x kRows; only the top-left cols x rows are the level
  std::string name_;
  std::vector<State> history_;
  std::uint64_t revision_ = 0;
};

char paint_letter(Paint paint);   // '.' 'o' 'B' 'Y' 'R' 'P' 'G'
// "wall", "empty cell", "blue" …, and on the goal "no goal" for Empty.
std::string paint_name(Layer layer, Paint paint);

}  // namespace zv
