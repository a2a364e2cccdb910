#pragma once
// The solver's compact view of a level: the board's cells numbered 0..n-1
// with their neighbours and path distances, and a whole board packed into
// 128 bits (3 bits per cell). Built from the pure board model by the solver
// and the generator of the level tool.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/board.h"

namespace zv::levels {

inline constexpr int kMaxCells = 42;          // 2 x 21 fields of 3 bits
inline constexpr int kFieldsPerWord = 21;

// What a packed field holds. Colours the goal never names are all one class:
// they cannot change how many slides a goal needs.
inline constexpr std::uint8_t kEmptyClass = 0;
inline constexpr std::uint8_t kFillerClass = 1;
inline constexpr std::uint8_t kNoEntry = 0xff;

struct Packed {
  std::uint64_t w[2] = {0, 0};

  int get(int i) const {
    return static_cast<int>((w[i / kFieldsPerWord] >> (3 * (i % kFieldsPerWord))) & 7u);
  }
  void set(int i, int v) {
    const int s = 3 * (i % kFieldsPerWord);
    std::uint64_t& word = w[i / kFieldsPerWord];
    word = (word & ~(std::uint64_t{7} << s)) | (static_cast<std::uint64_t>(v) << s);
  }
  bool operator==(const Packed&) const = default;
};

// The lower bound on the slides still needed. Every slide moves one block
// one cell, so each bound counts block travel, class by class:
//  - Assignment: per class, the cheapest way to send distinct blocks onto its
//    entries, each block costing its shortest path inside the board.
//  - Exits (default): the same, and every other block that stands on an entry
//    of another class must still step off it (filler blocks too): it pays its
//    path to the nearest cell where it may rest. Never below Assignment.
enum class Bound { Assignment, Exits };

class PackedPuzzle {
 public:
  // Fails (ok() false) when the board has more than kMaxCells cells, no empty
  // cell, or too few blocks of a colour the goal names.
  PackedPuzzle(const Board& board, const GoalPattern& goal, Bound bound = Bound::Exits);

  bool ok() const { return ok_; }
  int cells() const { return n_; }
  int classes() const { return classes_; }          // colour classes 2..classes_+1
  const Packed& start() const { return start_; }
  // Another board of the same level (same cells, same colours) packed alike.
  Packed pack(const Board& board) const;

  // The cell whose block makes slide m when the empty cell is at e, or -1.
  int slider(int e, Move m) const { return slider_[static_cast<std::size_t>(e)][static_cast<int>(index_of(m))]; }
  int empty_of(const Packed& s) const;
  Packed apply(const Packed& s, int e, Move m) const;   // m must be legal

  bool goal_met(const Packed& s) const;
  // Bound of one class (the filler class included), from the board or from
  // the set of cells that hold the class's blocks (bit i = cell i). A slide
  // changes one class's bound by at most 1, so the sum is consistent.
  int class_cost(const Packed& s, int cls) const { return mask_cost(class_mask(s, cls), cls); }
  std::uint64_t class_mask(const Packed& s, int cls) const;
  int mask_cost(std::uint64_t mask, int cls) const;
  int distance(int a, int b) const { return dist_[static_cast<std::size_t>(a * n_ + b)]; }
  int heuristic(const Packed& s) const;                 // sum over classes
  bool bounded(int cls) const { return cls >= 2 || (cls == kFillerClass && bound_ == Bound::Exits); }
  double arrangements() const;                          // distinct boards, reachable or not

  static std::size_t index_of(Move m);

 private:
  bool ok_ = false;
  int n_ = 0;
  int classes_ = 0;
  int cols_ = 0, rows_ = 0;
  std::array<int, kColourCount> class_of_colour_{};
  std::vector<int> cell_at_;                        // rectangle position -> cell or -1
  std::vector<int> pos_of_;                         // cell -> rectangle position
  std::vector<std::array<int, 4>> slider_;
  std::vector<int> dist_;                           // n x n path distances inside the board
  std::vector<std::uint8_t> want_;                  // cell -> class required or kNoEntry
  std::vector<std::vector<int>> targets_;           // class -> cells
  std::vector<int> class_size_;                     // blocks per class, empty and filler included
  std::vector<std::vector<int>> exit_;              // class -> cell -> path to a cell no other class needs
  Bound bound_ = Bound::Exits;
  Packed start_;
};

}  // namespace zv::levels
