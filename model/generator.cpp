/*
 * Reads level parameters from key=value text and builds levels backwards: it lays out a solved
 * board and scrambles it with legal slides, so the reversed walk is a solution of the result.
 * generate() takes the cells from make_shape(), places them on the screen, reads or draws the
 * goal, fills the remaining cells and then walks. All its random choices come from one Prng, so
 * the order and number of draws decide what a seed yields. Adding, removing or moving a draw
 * changes those after it. Failures come back as an error text without a level.
 */
#include "model/generator.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "model/prng.h"

namespace zv::levels {

namespace {

template <typename Int>
bool to_int(std::string_view s, Int& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // The number must use up the whole text, so "12x" and an empty value both fail.
  return ec == std::errc() && end == s.data() + s.size();
}

// "AxB" or "A,B" into two numbers.
bool to_pair(std::string_view s, char sep, int& a, int& b) {
  const std::size_t at = s.find(sep);
  // Splits at the first separator; in "1x2x3" the second part is "2x3", which to_int() refuses.
  return at != std::string_view::npos && to_int(s.substr(0, at), a) && to_int(s.substr(at + 1), b);
}

std::vector<std::string> split_rows(const std::string& text) {
  std::vector<std::string> rows;
  std::size_t start = 0;
  // The comparison includes the end of the text, so a trailing slash yields a last empty row and
  // generate() can reject the wrong row count.
  while (start <= text.size()) {
    std::size_t end = text.find('/', start);
    if (end == std::string::npos) end = text.size();
    rows.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return rows;
}

}  // namespace

ParamsParse parse_params(std::string_view text) {
  LevelParams p;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    // find() answers npos for the last word, and min() turns that into the end of the text.
    const std::size_t end = std::min(text.find(' ', i), text.size());
    const std::string_view word = text.substr(i, end - i);
    i = end;
    // Trailing spaces leave an empty word, which is no error.
    if (word.empty()) continue;
    const std::size_t eq = word.find('=');
    if (eq == std::string_view::npos) return {std::nullopt, "'" + std::string(word) + "' is not key=value"};
    const std::string_view key = word.substr(0, eq), value = word.substr(eq + 1);
    bool fine = true;
    if (key == "shape") {
      p.shape.kind = std::string(value);
    } else if (key == "cols") {
      fine = to_int(value, p.shape.cols);
    } else if (key == "rows") {
      fine = to_int(value, p.shape.rows);
    } else if (key == "cut" || key == "hole") {
      // Both keys write the same two fields, so the later one in the text wins.
      fine = to_pair(value, 'x', p.shape.cut_cols, p.shape.cut_rows);
    } else if (key == "holes") {
      fine = to_int(value, p.shape.holes);
    } else if (key == "mask") {
      p.shape.mask = std::string(value);
    } else if (key == "counts") {
      std::size_t start = 0;
      for (int k = 0; k < kColourCount && fine; ++k) {
        std::size_t stop = value.find(',', start);
        if (stop == std::string_view::npos) stop = value.size();
        // Every count but the last must be followed by a comma, and the last must end the value.
        // "2,1,1" fails at its third number, and a number too many fails at the last colour.
        fine = to_int(value.substr(start, stop - start), p.counts[static_cast<std::size_t>(k)]) &&
               (k < kColourCount - 1 ? stop < value.size() : stop == value.size());
        start = stop + 1;
      }
    } else if (key == "goal") {
      p.goal = std::string(value);
    } else if (key == "origin") {
      int x = 0, y = 0;
      fine = to_pair(value, ',', x, y);
      p.origin = std::pair{x, y};
    } else if (key == "scramble") {
      fine = to_int(value, p.scramble) && p.scramble >= 0;
    } else if (key == "extra") {
      p.extra = std::string(value);
      // generate() draws an index below the length and dereferences the colour, so an empty list
      // or an unknown letter must be stopped here.
      fine = !value.empty() && std::all_of(value.begin(), value.end(), [](char c) { return colour_from_letter(c).has_value(); });
    } else if (key == "budget") {
      fine = to_int(value, p.budget_millions);
    } else if (key == "picture") {
      p.picture = std::string(value);
      // Spaces separate the parameters, so a value writes them as underscores.
      std::replace(p.picture.begin(), p.picture.end(), '_', ' ');
      fine = !value.empty();
    } else if (key == "starts") {
      fine = to_int(value, p.starts) && p.starts >= 1;
    } else if (key == "longest") {
      fine = to_int(value, p.longest) && p.longest >= 0;
    } else if (key == "shortest") {
      fine = to_int(value, p.shortest) && p.shortest >= 0;
    } else {
      return {std::nullopt, "unknown parameter '" + std::string(key) + "'"};
    }
    if (!fine) return {std::nullopt, "bad value in '" + std::string(word) + "'"};
  }
  return {p, {}};
}

GenerateResult generate(const LevelParams& params, std::uint64_t seed) {
  Prng rng(seed);
  const BoardShape& outline = params.shape;
  // Shares the generator with everything below, so draws made for the shape come before those for
  // the goal and the walk.
  ShapeResult shape = make_shape(outline, rng);
  if (!shape.error.empty()) return {std::nullopt, shape.error};
  const int cols = outline.cols, rows = outline.rows;
  std::vector<int> cells;
  for (int i = 0; i < cols * rows; ++i)
    if (shape.cells[static_cast<std::size_t>(i)]) cells.push_back(i);

  Generated out;
  // Centred on the screen area by default, which also picks the lattice.
  out.origin_x = params.origin ? params.origin->first : (kMinX + kMaxX) / 2 - 50 * (cols - 1);
  // Cells are 100 apart, so the first centre lies 50 * (n - 1) before the middle: with 3 rows, the
  // offsets are -100, 0 and 100.
  out.origin_y = params.origin ? params.origin->second : (kMinY + kMaxY) / 2 - 50 * (rows - 1);
  // Only cells of the shape are tested; a cut-away corner of the rectangle may lie off the screen
  // area.
  for (int i : cells) {
    const int x = out.origin_x + 100 * (i % cols), y = out.origin_y + 100 * (i / cols);
    if (x < kMinX || x > kMaxX || y < kMinY || y > kMaxY)
      return {std::nullopt, "a board cell lies outside the screen area"};
  }
  // A negative origin off the lattice leaves a negative remainder, which the comparison with 0
  // also catches.
  if (out.origin_x % 50 != 0 || out.origin_y % 50 != 0) return {std::nullopt, "origin off the cell lattice"};

  // The goal: given, or the colour counts on random cells.
  out.goal = GoalPattern{cols, rows, std::vector<std::optional<Colour>>(static_cast<std::size_t>(cols * rows))};
  if (!params.goal.empty()) {
    const std::vector<std::string> goal_rows = split_rows(params.goal);
    if (static_cast<int>(goal_rows.size()) != rows) return {std::nullopt, "goal needs one row per board row"};
    for (int r = 0; r < rows; ++r) {
      if (static_cast<int>(goal_rows[static_cast<std::size_t>(r)].size()) != cols) return {std::nullopt, "goal row of the wrong width"};
      for (int c = 0; c < cols; ++c) {
        const char letter = goal_rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
        if (letter == '.') continue;
        // An entry outside the shape could never be met, as no block can stand there.
        if (!colour_from_letter(letter) || !shape.cells[static_cast<std::size_t>(r * cols + c)])
          return {std::nullopt, "goal letter off the board or unknown"};
        out.goal.entries[static_cast<std::size_t>(r * cols + c)] = colour_from_letter(letter);
      }
    }
  } else {
    std::vector<Colour> wanted;
    for (int k = 0; k < kColourCount; ++k)
      for (int j = 0; j < params.counts[static_cast<std::size_t>(k)]; ++j) wanted.push_back(static_cast<Colour>(k));
    // The extra one reserves a cell for the empty cell: 9 cells take at most 8 entries.
    if (wanted.size() + 1 > cells.size()) return {std::nullopt, "the board needs more cells than goal entries"};
    std::vector<int> spots = cells;
    // Shuffles a copy, because cells must stay in board order for the loops that follow.
    rng.shuffle(spots);
    rng.shuffle(wanted);
    for (std::size_t j = 0; j < wanted.size(); ++j) out.goal.entries[static_cast<std::size_t>(spots[j])] = wanted[j];
  }

  // The solved layout: goal colours on their entries, the empty cell on a
  // random free cell, the other cells drawn from the extra colours.
  std::vector<int> free_cells;
  for (int i : cells)
    if (!out.goal.entries[static_cast<std::size_t>(i)]) free_cells.push_back(i);
  // Reached when a given goal names a colour for every cell of the shape; the drawn goal has kept
  // one free.
  if (free_cells.empty()) return {std::nullopt, "no cell left for the empty cell"};
  std::vector<Cell> layout(static_cast<std::size_t>(cols * rows), Cell::Outside);
  for (int i : cells)
    if (out.goal.entries[static_cast<std::size_t>(i)]) layout[static_cast<std::size_t>(i)] = cell_of(*out.goal.entries[static_cast<std::size_t>(i)]);
  const int empty = free_cells[rng.below(free_cells.size())];
  for (int i : free_cells) {
    // Drawn for the empty cell too, although the letter is then dropped. Skipping that draw would
    // shift the whole walk for a given seed.
    const char letter = params.extra[rng.below(params.extra.size())];
    layout[static_cast<std::size_t>(i)] = i == empty ? Cell::Empty : cell_of(*colour_from_letter(letter));
  }
  Board board(cols, rows, std::move(layout));

  // The random walk never steps straight back, unless it must.
  std::string walk;
  std::optional<Move> last;
  // The layout starts solved, so the walk goes on past the scramble count while the goal is still
  // met. Even scramble=0 therefore makes at least one slide.
  for (int step = 0; step < params.scramble || goal_met(board, out.goal); ++step) {
    std::vector<Move> options;
    for (Move m : kMoves)
      if (board.apply(m) && !(last && m == opposite(*last))) options.push_back(m);
    // In a dead end the slide back is the only legal one.
    if (options.empty()) options.push_back(opposite(*last));
    const Move m = options[rng.below(options.size())];
    // Safe to dereference: the options hold slides that apply() has just accepted, or the reverse
    // of the last one.
    board = *board.apply(m);
    walk += move_letter(m);
    last = m;
    // A goal without entries is met by any board, so without this limit the loop would not end.
    if (step > 100000) return {std::nullopt, "the walk never leaves the goal"};
  }
  // Undoes the last slide first, each by its opposite: the walk LU becomes DR.
  for (auto it = walk.rbegin(); it != walk.rend(); ++it) out.unscramble += move_letter(opposite(*move_from_letter(*it)));
  out.board = std::move(board);
  return {std::move(out), {}};
}

}  // namespace zv::levels
