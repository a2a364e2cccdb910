#pragma once
// The pure board model: cells, colours, the empty cell and slides as the
// letters L R U D, with no objects, frames or screen. The level tool and its
// solver, and the tests that replay recorded solutions, work on it.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/level_file.h"

namespace zv {

// A slide names the direction in which the block next to the empty cell
// moves: Left moves the block right of the empty cell into it.
enum class Move : char { Left = 'L', Right = 'R', Up = 'U', Down = 'D' };
inline constexpr Move kMoves[] = {Move::Left, Move::Right, Move::Up, Move::Down};

char move_letter(Move m);
std::optional<Move> move_from_letter(char letter);
Move opposite(Move m);

// What one position of the board's bounding rectangle holds.
enum class Cell : std::uint8_t { Outside, Empty, Blue, Yellow, Red, Purple, Green };

Cell cell_of(Colour c);
std::optional<Colour> colour_in(Cell c);

class Board {
 public:
  Board() = default;
  // cells row by row, cols * rows of them, exactly one Empty for slides to work.
  Board(int cols, int rows, std::vector<Cell> cells);
  static Board from_grid(const LetterGrid& grid);

  int cols() const { return cols_; }
  int rows() const { return rows_; }
  Cell at(int col, int row) const;   // Outside beyond the rectangle
  int empty_col() const { return empty_ % cols_; }
  int empty_row() const { return empty_ / cols_; }
  bool has_empty() const { return empty_ >= 0; }

  // The board after one slide, or nothing when no block can make it.
  std::optional<Board> apply(Move m) const;
  // The board after every slide in turn, or nothing at the first illegal one
  // (or a letter that is not a slide).
  std::optional<Board> apply_all(std::string_view slides) const;

  LetterGrid to_grid() const;
  bool operator==(const Board&) const = default;

 private:
  int cols_ = 0;
  int rows_ = 0;
  int empty_ = -1;
  std::vector<Cell> cells_;
};

// The goal pattern on the same rectangle: the colour each cell must hold.
struct GoalPattern {
  int cols = 0;
  int rows = 0;
  std::vector<std::optional<Colour>> entries;   // row by row

  static GoalPattern from_grid(const LetterGrid& grid);
  int entry_count() const;
};

// Every entry has a block of its colour on its cell.
bool goal_met(const Board& board, const GoalPattern& goal);

// A lower bound on the slides still needed: per colour, the cheapest way to
// send distinct blocks of that colour onto the entries, each block costing
// its Manhattan distance (each slide moves one block one cell). Returns -1
// when some colour has fewer blocks than entries.
int assignment_lower_bound(const Board& board, const GoalPattern& goal);

// Minimum total cost of giving each of n rows a distinct one of m >= n
// columns; cost is row-major n x m. Hungarian algorithm, O(n^2 m). When
// column_of_row has n entries it receives the chosen column of each row.
// Returns -1 when m < n.
int min_cost_assignment(std::span<const int> cost, int n, int m, std::span<int> column_of_row = {});

}  // namespace zv
