/*
 * Edits a level kept as two strings of 6 x 7 letters, board and goal, of which the top-left cols x
 * rows are in play. The edits that can refuse test first whether anything would change; then
 * remember stores the whole state and raises the revision, and only after that are the letters
 * written. undo takes the last stored state back, while level and load copy the part in play out
 * to a CodeLevel and in from one.
 */
#include "maker/draft.h"

#include "model/level_name.h"

namespace zv {

namespace {

constexpr std::size_t kUndoDepth = 200;

}  // namespace

char paint_letter(Paint paint) {
  switch (paint) {
    case Paint::Wall: return kNoCellLetter;
    case Paint::Empty: return kMarkerLetter;
    // Relies on the colours of Paint standing in the same order as Colour: Yellow is 3 - 2 = 1,
    // the second colour.
    default: return colour_letter(static_cast<Colour>(static_cast<int>(paint) - static_cast<int>(Paint::Blue)));
  }
}

std::string paint_name(Layer layer, Paint paint) {
  switch (paint) {
    case Paint::Wall: return "wall";
    case Paint::Empty: return layer == Layer::Goal ? "no goal" : "empty cell";
    default: return std::string(colour_name(*colour_from_letter(paint_letter(paint))));
  }
}

Draft::Draft() : board_(kCols * kRows, 'B'), goal_(kCols * kRows, kNoCellLetter) {
  board_[index(cols_ - 1, rows_ - 1)] = kMarkerLetter;
}

void Draft::remember() {
  history_.push_back({cols_, rows_, board_, goal_, name_});
  // The 201st state pushes out the oldest one.
  if (history_.size() > kUndoDepth) history_.erase(history_.begin());
  // undo raises this as well instead of restoring it, so a number is not used again for a
  // different draft.
  ++revision_;
}

bool Draft::paint(Layer layer, int col, int row, Paint paint) {
  if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return false;
  char& board = board_[index(col, row)];
  char& goal = goal_[index(col, row)];
  if (layer == Layer::Goal) {
    // On the goal, Empty means no entry and is stored as '.', not as the 'o' it stands for on the
    // board.
    const char letter = paint == Paint::Empty ? kNoCellLetter : paint_letter(paint);
    if (paint == Paint::Wall || board == kNoCellLetter || goal == letter) return false;
    remember();
    goal = letter;
    return true;
  }
  const char letter = paint_letter(paint);
  if (board == letter) return false;
  remember();
  if (paint == Paint::Empty) {
    // One empty cell: the old one takes what the painted cell held.
    const std::size_t old = board_.find(kMarkerLetter);
    // With the empty cell at index 21, painting Empty over a blue cell at 0 puts 'B' at 21 and
    // then 'o' at 0. There is no old cell if a colour or wall was painted over it.
    if (old != std::string::npos) board_[old] = board;
    // A wall that moves to the old cell takes that cell's goal entry away. This must run before
    // board is overwritten below.
    if (old != std::string::npos && board == kNoCellLetter) goal_[old] = kNoCellLetter;
  }
  board = letter;
  if (paint == Paint::Wall) goal = kNoCellLetter;
  return true;
}

bool Draft::resize(int cols, int rows) {
  if (cols < kMinCodeCols || cols > kMaxCodeCols || rows < kMinCodeRows || rows > kMaxCodeRows) return false;
  if (cols == cols_ && rows == rows_) return false;
  // The letters outside the new size are kept, so growing again brings them back.
  remember();
  cols_ = cols;
  rows_ = rows;
  return true;
}

bool Draft::rename(const std::string& name) {
  if (name == name_ || (!name.empty() && name_problem(name))) return false;
  remember();
  name_ = name;
  return true;
}

bool Draft::clear() {
  std::string board(kCols * kRows, 'B'), goal(kCols * kRows, kNoCellLetter);
  board[index(cols_ - 1, rows_ - 1)] = kMarkerLetter;
  // Compares the whole store, cells outside the current size included; the size and name are left
  // alone.
  if (board == board_ && goal == goal_) return false;
  remember();
  board_ = std::move(board);
  goal_ = std::move(goal);
  return true;
}

bool Draft::undo() {
  if (history_.empty()) return false;
  const State& s = history_.back();
  cols_ = s.cols;
  rows_ = s.rows;
  board_ = s.board;
  goal_ = s.goal;
  name_ = s.name;
  // s refers to this entry, so it may go only after every field is copied.
  history_.pop_back();
  ++revision_;
  return true;
}

CodeLevel Draft::level(int par) const {
  CodeLevel out{{cols_, rows_, {}}, {cols_, rows_, {}}, name_, par};
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < cols_; ++c) {
      // Letters are packed row by row at the level's own width, so 4 x 4 gives 16 letters without
      // the gaps of the 6-wide store.
      out.board.letters += board_at(c, r);
      out.goal.letters += goal_at(c, r);
    }
  return out;
}

void Draft::load(const CodeLevel& level) {
  // Remembers without comparing, so loading an identical level still adds an undo step.
  remember();
  // Resets all 42 cells first, or old letters would reappear when the loaded level is enlarged.
  board_.assign(kCols * kRows, 'B');
  goal_.assign(kCols * kRows, kNoCellLetter);
  cols_ = level.board.cols;
  rows_ = level.board.rows;
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < cols_; ++c) {
      board_[index(c, r)] = level.board.at(c, r);
      goal_[index(c, r)] = level.goal.at(c, r);
    }
  name_ = level.name;
}

}  // namespace zv
