/*
 * Turns a board into a class number per cell and computes how many slides the goal still needs at
 * the least. The constructor builds all the tables once: cell numbers, neighbours, path distances
 * and exit costs. Whenever it returns early, ok() stays false and later tables are left unfilled,
 * so callers must test ok() before the other methods. A slide goes through slider, which finds the
 * block, and apply, which makes the new board; heuristic then adds up mask_cost over the bounded
 * classes.
 */
#include "model/packed.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <deque>

namespace zv::levels {

std::size_t PackedPuzzle::index_of(Move m) {
  switch (m) {
    case Move::Left: return 0;
    case Move::Right: return 1;
    case Move::Up: return 2;
    default: return 3;
  }
}

PackedPuzzle::PackedPuzzle(const Board& board, const GoalPattern& goal, Bound bound) : bound_(bound) {
  cols_ = board.cols();
  rows_ = board.rows();
  // Board positions index goal.entries further down, so both rectangles must have the same shape.
  if (goal.cols != cols_ || goal.rows != rows_) return;
  cell_at_.assign(static_cast<std::size_t>(cols_ * rows_), -1);
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < cols_; ++c)
      if (board.at(c, r) != Cell::Outside) {
        cell_at_[static_cast<std::size_t>(r * cols_ + c)] = n_++;
        pos_of_.push_back(r * cols_ + c);
      }
  // A cell number of 42 or more would index past the two words of Packed.
  if (n_ > kMaxCells || n_ < 2) return;

  // Colour classes: one per colour that the goal names, in colour order.
  classes_ = 0;
  for (int k = 0; k < kColourCount; ++k) {
    bool named = false;
    for (const auto& e : goal.entries) named = named || e == static_cast<Colour>(k);
    // A goal naming only Red and Green gives Red class 2, Green class 3 and the other colours
    // class 1. With all five colours named the highest class is 6, which still fits a 3-bit field.
    class_of_colour_[static_cast<std::size_t>(k)] = named ? 2 + classes_++ : kFillerClass;
  }
  targets_.assign(static_cast<std::size_t>(2 + classes_), {});
  class_size_.assign(static_cast<std::size_t>(2 + classes_), 0);
  want_.assign(static_cast<std::size_t>(n_), kNoEntry);
  int empties = 0;
  for (int i = 0; i < n_; ++i) {
    const int pos = pos_of_[static_cast<std::size_t>(i)];
    const Cell cell = board.at(pos % cols_, pos / cols_);
    int cls = kEmptyClass;
    if (cell == Cell::Empty)
      ++empties;
    else
      cls = class_of_colour_[static_cast<std::size_t>(*colour_in(cell))];
    start_.set(i, cls);
    ++class_size_[static_cast<std::size_t>(cls)];
  }
  for (int pos = 0; pos < cols_ * rows_; ++pos) {
    const auto& e = goal.entries[static_cast<std::size_t>(pos)];
    if (!e) continue;
    const int cell = cell_at_[static_cast<std::size_t>(pos)];
    if (cell < 0) return;   // an entry outside the board can never hold
    const int cls = class_of_colour_[static_cast<std::size_t>(*e)];
    want_[static_cast<std::size_t>(cell)] = static_cast<std::uint8_t>(cls);
    targets_[static_cast<std::size_t>(cls)].push_back(cell);
  }
  // Two empty cells fail as well as none: empty_of and apply work with a single one.
  if (empties != 1) return;
  // mask_cost relies on this: each entry of a class must find a block of its own.
  for (int cls = 2; cls < 2 + classes_; ++cls)
    if (class_size_[static_cast<std::size_t>(cls)] < static_cast<int>(targets_[static_cast<std::size_t>(cls)].size()))
      return;

  auto cell_at = [&](int c, int r) {
    return c < 0 || r < 0 || c >= cols_ || r >= rows_ ? -1 : cell_at_[static_cast<std::size_t>(r * cols_ + c)];
  };
  slider_.resize(static_cast<std::size_t>(n_));
  for (int i = 0; i < n_; ++i) {
    const int c = pos_of_[static_cast<std::size_t>(i)] % cols_, r = pos_of_[static_cast<std::size_t>(i)] / cols_;
    // The order must match index_of: Left, Right, Up, Down. A Left slide brings in the block from
    // the right of the empty cell, hence c + 1 comes first.
    slider_[static_cast<std::size_t>(i)] = {cell_at(c + 1, r), cell_at(c - 1, r), cell_at(c, r + 1), cell_at(c, r - 1)};
  }
  // Blocks travel only over board cells, so distances go round holes.
  dist_.assign(static_cast<std::size_t>(n_ * n_), 1 << 20);
  for (int from = 0; from < n_; ++from) {
    int* d = &dist_[static_cast<std::size_t>(from * n_)];
    std::deque<int> queue{from};
    d[from] = 0;
    while (!queue.empty()) {
      const int at = queue.front();
      queue.pop_front();
      // Each step costs 1 and the queue is first in, first out, so the first distance a cell
      // receives is its shortest.
      for (int next : slider_[static_cast<std::size_t>(at)])
        if (next >= 0 && d[next] > d[at] + 1) {
          d[next] = d[at] + 1;
          queue.push_back(next);
        }
    }
  }
  // Where a block of each class may rest: any cell but another class's entry.
  exit_.assign(static_cast<std::size_t>(2 + classes_), std::vector<int>(static_cast<std::size_t>(n_), 0));
  for (int cls = kFillerClass; cls < 2 + classes_; ++cls)
    for (int i = 0; i < n_; ++i) {
      int best = 1 << 20;
      for (int j = 0; j < n_; ++j) {
        const std::uint8_t w = want_[static_cast<std::size_t>(j)];
        // A cell that is itself allowed for the class gives distance 0, so a block resting there
        // owes nothing.
        if (w == kNoEntry || w == cls) best = std::min(best, distance(i, j));
      }
      // With no such cell the goal can never hold; the bound then asks nothing more.
      exit_[static_cast<std::size_t>(cls)][static_cast<std::size_t>(i)] = bound_ == Bound::Exits && best < n_ ? best : 0;
    }
  ok_ = true;
}

Packed PackedPuzzle::pack(const Board& board) const {
  Packed out;
  for (int i = 0; i < n_; ++i) {
    const int pos = pos_of_[static_cast<std::size_t>(i)];
    const std::optional<Colour> colour = colour_in(board.at(pos % cols_, pos / cols_));
    out.set(i, colour ? class_of_colour_[static_cast<std::size_t>(*colour)] : kEmptyClass);
  }
  // Fields past n_ stay zero, so equal arrangements compare equal as whole words.
  return out;
}

int PackedPuzzle::empty_of(const Packed& s) const {
  for (int i = 0; i < n_; ++i)
    if (s.get(i) == kEmptyClass) return i;
  return -1;
}

Packed PackedPuzzle::apply(const Packed& s, int e, Move m) const {
  // The slide must be legal: slider answers -1 at an edge or hole, and that is no field index.
  const int b = slider(e, m);
  Packed next = s;
  next.set(e, s.get(b));
  next.set(b, kEmptyClass);
  return next;
}

bool PackedPuzzle::goal_met(const Packed& s) const {
  // Filler blocks and surplus blocks of a named colour may stand on any cell without an entry.
  for (int cls = 2; cls < 2 + classes_; ++cls)
    for (int cell : targets_[static_cast<std::size_t>(cls)])
      if (s.get(cell) != cls) return false;
  return true;
}

std::uint64_t PackedPuzzle::class_mask(const Packed& s, int cls) const {
  std::uint64_t mask = 0;
  for (int i = 0; i < n_; ++i)
    if (s.get(i) == cls) mask |= std::uint64_t{1} << i;
  return mask;
}

int PackedPuzzle::mask_cost(std::uint64_t mask, int cls) const {
  // Every block pays its way off foreign entries; a block sent to an entry
  // of its own class pays its path there instead (never less, since that
  // entry is a cell where it may rest).
  const std::vector<int>& exits = exit_[static_cast<std::size_t>(cls)];
  const std::vector<int>& targets = targets_[static_cast<std::size_t>(cls)];
  int blocks[kMaxCells];
  int m = 0, base = 0;
  // Each round takes the lowest set bit and then clears it: mask 0b1010 yields cells 1 and 3.
  for (; mask; mask &= mask - 1) {
    blocks[m] = std::countr_zero(mask);
    base += exits[static_cast<std::size_t>(blocks[m++])];
  }
  if (targets.empty()) return base;
  const int t = static_cast<int>(targets.size());
  // Sending block j to the entry replaces its exit cost by its distance, so the smallest
  // difference wins. With exits 1 and 0 and distances 3 and 4, base is 1, the differences are 2
  // and 4, and the result is 3.
  if (t == 1) {
    int best = 1 << 20;
    for (int j = 0; j < m; ++j)
      best = std::min(best, distance(targets[0], blocks[j]) - exits[static_cast<std::size_t>(blocks[j])]);
    return base + best;
  }
  // Rows are entries and columns are blocks, packed with stride m rather than kMaxCells.
  int cost[kMaxCells * kMaxCells];
  for (int i = 0; i < t; ++i) {
    const int* d = &dist_[static_cast<std::size_t>(targets[static_cast<std::size_t>(i)] * n_)];
    for (int j = 0; j < m; ++j) cost[i * m + j] = d[blocks[j]] - exits[static_cast<std::size_t>(blocks[j])];
  }
  return base + min_cost_assignment(std::span<const int>(cost, static_cast<std::size_t>(t * m)), t, m);
}

int PackedPuzzle::heuristic(const Packed& s) const {
  int h = 0;
  for (int cls = kFillerClass; cls < 2 + classes_; ++cls)
    if (bounded(cls)) h += class_cost(s, cls);
  return h;
}

double PackedPuzzle::arrangements() const {
  // Computes n! divided by the factorial of each class size, in logarithms because factorials
  // outgrow 64 bits from 21! on. Four cells with one empty, one filler and two blocks of one class
  // give 24 / 2 = 12.
  double log_count = std::lgamma(n_ + 1.0);
  for (int size : class_size_) log_count -= std::lgamma(size + 1.0);
  return std::exp(log_count);
}

}  // namespace zv::levels
