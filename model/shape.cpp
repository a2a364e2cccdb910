/*
 * Builds the cell flags of a board by starting from a full rectangle and clearing cells, or by
 * reading them from a mask. Each kind checks its own sizes before it clears, and the result must
 * pass the connectivity test at the end. An outline that fails comes back with an error text and
 * no cells. The random generator is drawn on only for the holes kind.
 */
#include "model/shape.h"

#include <algorithm>

namespace zv::levels {

namespace {

// Has no bounds checks: the block must lie inside the rectangle, which the size tests in
// make_shape ensure before each call.
void clear_block(std::vector<bool>& cells, int cols, int c0, int r0, int w, int h) {
  for (int r = r0; r < r0 + h; ++r)
    for (int c = c0; c < c0 + w; ++c) cells[static_cast<std::size_t>(r * cols + c)] = false;
}

// Takes out `count` cells at random, never one that would split the board
// or leave a cell with a single neighbour (a dead end that blocks can only
// shuttle in and out of).
bool punch_holes(std::vector<bool>& cells, int cols, int rows, int count, Prng& rng) {
  auto degree = [&](int c, int r) {
    int d = 0;
    const int dc[] = {1, -1, 0, 0}, dr[] = {0, 0, 1, -1};
    for (int k = 0; k < 4; ++k) {
      const int nc = c + dc[k], nr = r + dr[k];
      d += nc >= 0 && nr >= 0 && nc < cols && nr < rows && cells[static_cast<std::size_t>(nr * cols + nc)];
    }
    return d;
  };
  for (int made = 0; made < count; ++made) {
    std::vector<int> candidates;
    // Listed afresh each round, since the hole made in the round before is no longer a candidate.
    for (int i = 0; i < cols * rows; ++i)
      if (cells[static_cast<std::size_t>(i)]) candidates.push_back(i);
    rng.shuffle(candidates);
    bool done = false;
    for (int i : candidates) {
      cells[static_cast<std::size_t>(i)] = false;
      bool fine = connected(cells, cols, rows);
      // Looks at the whole board after the trial removal. On a full 3 x 3 board the middle of an
      // edge cannot go, as the corner beside it would keep one neighbour, but a corner or the
      // centre can.
      for (int j = 0; fine && j < cols * rows; ++j)
        if (cells[static_cast<std::size_t>(j)] && degree(j % cols, j / cols) < 2) fine = false;
      if (fine) {
        done = true;
        break;
      }
      cells[static_cast<std::size_t>(i)] = true;
    }
    // No remaining cell can go. Holes made in earlier rounds stay in the flags, so the caller must
    // drop the board.
    if (!done) return false;
  }
  return true;
}

}  // namespace

// Floods from the first cell found and compares the cells reached with the cells there are. No
// cells at all counts as not connected, so a mask without cells is refused.
bool connected(const std::vector<bool>& cells, int cols, int rows) {
  const int n = cols * rows;
  int first = -1, total = 0;
  for (int i = 0; i < n; ++i)
    if (cells[static_cast<std::size_t>(i)]) {
      if (first < 0) first = i;
      ++total;
    }
  if (first < 0) return false;
  std::vector<bool> seen(static_cast<std::size_t>(n), false);
  std::vector<int> stack{first};
  seen[static_cast<std::size_t>(first)] = true;
  int reached = 0;
  while (!stack.empty()) {
    const int at = stack.back();
    stack.pop_back();
    ++reached;
    const int c = at % cols, r = at / cols;
    const int dc[] = {1, -1, 0, 0}, dr[] = {0, 0, 1, -1};
    for (int k = 0; k < 4; ++k) {
      const int nc = c + dc[k], nr = r + dr[k];
      // Tested on column and row, not on the index: at the right end of a row, index + 1 is the
      // first cell of the next row and no neighbour.
      if (nc < 0 || nr < 0 || nc >= cols || nr >= rows) continue;
      const int next = nr * cols + nc;
      if (cells[static_cast<std::size_t>(next)] && !seen[static_cast<std::size_t>(next)]) {
        // Marked when pushed rather than when popped, so a cell with several neighbours enters the
        // stack once and reached counts it once.
        seen[static_cast<std::size_t>(next)] = true;
        stack.push_back(next);
      }
    }
  }
  return reached == total;
}

ShapeResult make_shape(const BoardShape& outline, Prng& rng) {
  ShapeResult out;
  const int cols = outline.cols, rows = outline.rows, w = outline.cut_cols, h = outline.cut_rows;
  if (cols < 1 || rows < 1 || cols > 16 || rows > 16) return {{}, "cols and rows must be 1..16"};
  out.cells.assign(static_cast<std::size_t>(cols * rows), true);
  // The strict comparison leaves at least one column and one row uncut. For a T on 4 columns a cut
  // of 1 leaves a stem of 2, while a cut of 2 is refused because 2 * 2 is not below 4.
  auto cut_fits = [&](int times_w, int times_h) { return w >= 1 && h >= 1 && times_w * w < cols && times_h * h < rows; };
  if (outline.kind == "rect") {
  } else if (outline.kind == "L") {   // top-right corner cut away
    if (!cut_fits(1, 1)) return {{}, "cut too large for an L"};
    clear_block(out.cells, cols, cols - w, 0, w, h);
  } else if (outline.kind == "T") {   // both bottom corners cut away
    if (!cut_fits(2, 1)) return {{}, "cut too large for a T"};
    clear_block(out.cells, cols, 0, rows - h, w, h);
    clear_block(out.cells, cols, cols - w, rows - h, w, h);
  } else if (outline.kind == "U") {   // a notch in the middle of the top edge
    if (w < 1 || h < 1 || w > cols - 2 || h >= rows) return {{}, "cut too large for a U"};
    // An odd remainder goes to the right: 5 columns with a notch of 2 start it at column 1,
    // leaving one column on the left and two on the right.
    clear_block(out.cells, cols, (cols - w) / 2, 0, w, h);
  } else if (outline.kind == "plus") {   // all four corners cut away
    if (!cut_fits(2, 2)) return {{}, "cut too large for a plus"};
    clear_block(out.cells, cols, 0, 0, w, h);
    clear_block(out.cells, cols, cols - w, 0, w, h);
    clear_block(out.cells, cols, 0, rows - h, w, h);
    clear_block(out.cells, cols, cols - w, rows - h, w, h);
  } else if (outline.kind == "ring") {   // a hole in the middle
    if (w < 1 || h < 1 || w > cols - 2 || h > rows - 2) return {{}, "hole too large for a ring"};
    clear_block(out.cells, cols, (cols - w) / 2, (rows - h) / 2, w, h);
  } else if (outline.kind == "holes") {
    if (!punch_holes(out.cells, cols, rows, outline.holes, rng)) return {{}, "cannot punch that many holes"};
  } else if (outline.kind == "mask") {
    std::string rows_text = outline.mask;
    std::replace(rows_text.begin(), rows_text.end(), '/', '\n');
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Runs with start equal to the size too, so a separator at the end yields one more, empty row:
    // "xx/xx/" has three rows and fails the count for a board of two.
    while (start <= rows_text.size()) {
      std::size_t end = rows_text.find('\n', start);
      if (end == std::string::npos) end = rows_text.size();
      lines.push_back(rows_text.substr(start, end - start));
      start = end + 1;
    }
    if (static_cast<int>(lines.size()) != rows) return {{}, "mask needs one row per board row"};
    for (int r = 0; r < rows; ++r) {
      if (static_cast<int>(lines[static_cast<std::size_t>(r)].size()) != cols) return {{}, "mask row of the wrong width"};
      for (int c = 0; c < cols; ++c) {
        const char cell = lines[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
        out.cells[static_cast<std::size_t>(r * cols + c)] = cell == 'x' || cell == '#';
      }
    }
  } else {
    return {{}, "unknown shape '" + outline.kind + "'"};
  }
  // Only a mask can fail here: the size tests and punch_holes keep the other kinds in one piece.
  if (!connected(out.cells, cols, rows)) return {{}, "the board falls apart in pieces"};
  return out;
}

}  // namespace zv::levels
