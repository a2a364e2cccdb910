/*
 * Keeps a sliding-block board as a row-major array of cells plus the index of the empty one, and
 * measures it against a goal pattern. Letter grids become boards and goals; apply() answers a
 * slide with a new board and leaves its own unchanged, and apply_all() chains it over a string.
 * For the distance to a goal, assignment_lower_bound() builds one cost matrix per colour and
 * passes it to min_cost_assignment(), which picks the buffers for hungarian(). Cells and empty_
 * must change together, since slides start from empty_.
 */
#include "model/board.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <memory>

namespace zv {

namespace {

// Hungarian algorithm on caller-provided buffers: u has n + 1 entries, the
// others m + 1. Potentials make reduced costs non-negative; each row is added
// along a shortest augmenting path.
int hungarian(std::span<const int> cost, int n, int m, int* u, int* v, int* p, int* way, int* minv, bool* used,
              std::span<int> column_of_row) {
  std::fill(u, u + n + 1, 0);
  std::fill(v, v + m + 1, 0);
  // Rows and columns count from 1. p[j] is the row that holds column j, 0 while it is free; column
  // 0 is a sentinel that carries the row being placed.
  std::fill(p, p + m + 1, 0);
  for (int i = 1; i <= n; ++i) {
    p[0] = i;
    int j0 = 0;
    std::fill(minv, minv + m + 1, INT_MAX);
    std::fill(used, used + m + 1, false);
    do {
      used[j0] = true;
      const int i0 = p[j0];
      int delta = INT_MAX, j1 = 0;
      for (int j = 1; j <= m; ++j) {
        if (used[j]) continue;
        // The matrix counts from 0, hence the two subtractions: with m = 3, row 2 and column 1
        // read index 3.
        const int cur = cost[static_cast<std::size_t>((i0 - 1) * m + (j - 1))] - u[i0] - v[j];
        if (cur < minv[j]) {
          minv[j] = cur;
          way[j] = j0;
        }
        if (minv[j] < delta) {
          delta = minv[j];
          j1 = j;
        }
      }
      // Raising u and lowering v by the same delta keeps reduced costs inside the search tree
      // unchanged, while column j1 drops to zero and can join it. minv has to follow, because it
      // was computed with the old potentials.
      for (int j = 0; j <= m; ++j) {
        if (used[j]) {
          u[p[j]] += delta;
          v[j] -= delta;
        } else {
          minv[j] -= delta;
        }
      }
      j0 = j1;
    } while (p[j0] != 0);
    // Walks back from the free column just reached: each column takes over the row of its
    // predecessor, until the sentinel hands the new row to the first column of the path.
    do {
      const int j1 = way[j0];
      p[j0] = p[j1];
      j0 = j1;
    } while (j0 != 0);
  }
  // n is at least 1 here, so the default empty span skips this.
  if (column_of_row.size() == static_cast<std::size_t>(n))
    for (int j = 1; j <= m; ++j)
      if (p[j] != 0) column_of_row[static_cast<std::size_t>(p[j] - 1)] = j - 1;
  // Column 0 is in the tree from the first pass of each row, so v[0] has been lowered by every
  // delta; their sum is the total cost.
  return -v[0];
}

}  // namespace

char move_letter(Move m) { return static_cast<char>(m); }

std::optional<Move> move_from_letter(char letter) {
  for (Move m : kMoves)
    if (move_letter(m) == letter) return m;
  return std::nullopt;
}

Move opposite(Move m) { return static_cast<Move>(slide_info(move_letter(m))->back); }

// Holds only while Colour counts from 0 in the order Cell lists its colours from Blue on: value 3
// becomes 5, Purple.
Cell cell_of(Colour c) { return static_cast<Cell>(static_cast<int>(c) + static_cast<int>(Cell::Blue)); }

std::optional<Colour> colour_in(Cell c) {
  if (c < Cell::Blue || c > Cell::Green) return std::nullopt;
  return static_cast<Colour>(static_cast<int>(c) - static_cast<int>(Cell::Blue));
}

Board::Board(int cols, int rows, std::vector<Cell> cells) : cols_(cols), rows_(rows), cells_(std::move(cells)) {
  // A short list is padded with Outside and a long one cut, so that at() can index the whole
  // rectangle.
  cells_.resize(static_cast<std::size_t>(std::max(0, cols_ * rows_)), Cell::Outside);
  auto it = std::find(cells_.begin(), cells_.end(), Cell::Empty);
  if (it != cells_.end()) empty_ = static_cast<int>(it - cells_.begin());
}

Board Board::from_grid(const LetterGrid& grid) {
  std::vector<Cell> cells;
  cells.reserve(grid.letters.size());
  for (char letter : grid.letters) {
    if (std::optional<Colour> c = colour_from_letter(letter))
      cells.push_back(cell_of(*c));
    else
      cells.push_back(letter == kMarkerLetter ? Cell::Empty : Cell::Outside);
  }
  return Board(grid.cols, grid.rows, std::move(cells));
}

Cell Board::at(int col, int row) const {
  // Without the column test, column -1 of row 1 would read the last cell of row 0.
  if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return Cell::Outside;
  return cells_[static_cast<std::size_t>(row * cols_ + col)];
}

std::optional<Board> Board::apply(Move m) const {
  if (empty_ < 0) return std::nullopt;
  // The sliding block stands on the side the move comes from.
  const SlideInfo& slide = *slide_info(move_letter(m));
  const int c = empty_col() + slide.dc, r = empty_row() + slide.dr;
  const Cell block = at(c, r);
  // Outside covers both the rectangle's edge and gaps within the shape, so past this line the
  // index below is in range.
  if (block == Cell::Outside || block == Cell::Empty) return std::nullopt;
  Board next = *this;
  const int from = r * cols_ + c;
  next.cells_[static_cast<std::size_t>(empty_)] = block;
  next.cells_[static_cast<std::size_t>(from)] = Cell::Empty;
  next.empty_ = from;
  return next;
}

std::optional<Board> Board::apply_all(std::string_view slides) const {
  Board board = *this;
  for (char letter : slides) {
    std::optional<Move> m = move_from_letter(letter);
    if (!m) return std::nullopt;
    std::optional<Board> next = board.apply(*m);
    if (!next) return std::nullopt;
    board = std::move(*next);
  }
  // An empty string of slides gives back an equal board.
  return board;
}

LetterGrid Board::to_grid() const {
  LetterGrid grid{cols_, rows_, {}};
  for (Cell cell : cells_) {
    if (std::optional<Colour> c = colour_in(cell))
      grid.letters += colour_letter(*c);
    else
      grid.letters += cell == Cell::Empty ? kMarkerLetter : kNoCellLetter;
  }
  return grid;
}

GoalPattern GoalPattern::from_grid(const LetterGrid& grid) {
  GoalPattern goal{grid.cols, grid.rows, {}};
  for (char letter : grid.letters) goal.entries.push_back(colour_from_letter(letter));
  return goal;
}

int GoalPattern::entry_count() const {
  return static_cast<int>(std::count_if(entries.begin(), entries.end(), [](auto e) { return e.has_value(); }));
}

bool goal_met(const Board& board, const GoalPattern& goal) {
  for (int r = 0; r < goal.rows; ++r)
    for (int c = 0; c < goal.cols; ++c) {
      const std::optional<Colour>& want = goal.entries[static_cast<std::size_t>(r * goal.cols + c)];
      // A cell without a coloured block yields no colour, which differs from any wanted one. A
      // goal larger than the board fails here too, since at() answers Outside.
      if (want && colour_in(board.at(c, r)) != want) return false;
    }
  return true;
}

int assignment_lower_bound(const Board& board, const GoalPattern& goal) {
  int total = 0;
  for (int k = 0; k < kColourCount; ++k) {
    const Colour colour = static_cast<Colour>(k);
    std::vector<std::pair<int, int>> targets, blocks;
    for (int r = 0; r < goal.rows; ++r)
      for (int c = 0; c < goal.cols; ++c)
        if (goal.entries[static_cast<std::size_t>(r * goal.cols + c)] == colour) targets.emplace_back(c, r);
    for (int r = 0; r < board.rows(); ++r)
      for (int c = 0; c < board.cols(); ++c)
        if (colour_in(board.at(c, r)) == colour) blocks.emplace_back(c, r);
    // Surplus blocks of a colour without entries cost nothing.
    if (targets.empty()) continue;
    if (blocks.size() < targets.size()) return -1;
    std::vector<int> cost;
    // Entries are the rows because each needs its own block, while blocks may stay unused. Entries
    // (0,0) and (1,0) with blocks (0,1) and (2,0) give 1, 2, 2, 1 and a minimum of 2.
    for (auto [tc, tr] : targets)
      for (auto [bc, br] : blocks) cost.push_back(std::abs(tc - bc) + std::abs(tr - br));
    total += min_cost_assignment(cost, static_cast<int>(targets.size()), static_cast<int>(blocks.size()));
  }
  return total;
}

int min_cost_assignment(std::span<const int> cost, int n, int m, std::span<int> column_of_row) {
  if (n <= 0) return 0;
  if (m < n) return -1;
  constexpr int kSmall = 64;   // the solver's boards stay below this; no allocation there
  // n is at most m, so this one test bounds u as well as the column buffers.
  if (m < kSmall) {
    std::array<int, kSmall + 1> u, v, p, way, minv;   // hungarian() fills what it reads
    std::array<bool, kSmall + 1> used;
    return hungarian(cost, n, m, u.data(), v.data(), p.data(), way.data(), minv.data(), used.data(), column_of_row);
  }
  std::vector<int> u(static_cast<std::size_t>(n + 1)), v(static_cast<std::size_t>(m + 1)), p(v), way(v), minv(v);
  // A std::vector<bool> packs its bits and has no bool* to pass on.
  std::unique_ptr<bool[]> used(new bool[static_cast<std::size_t>(m + 1)]);
  return hungarian(cost, n, m, u.data(), v.data(), p.data(), way.data(), minv.data(), used.get(), column_of_row);
}

}  // namespace zv
