#pragma once
// Board shapes for the level generator: which cells of a cols x rows
// rectangle belong to the board (rectangle, L, T, U, plus, ring, random
// holes, or an explicit mask). Called by the generator.

#include <optional>
#include <string>
#include <vector>

#include "model/prng.h"

namespace zv::levels {

struct BoardShape {
  std::string kind = "rect";   // rect L T U plus ring holes mask
  int cols = 4;
  int rows = 4;
  int cut_cols = 1;            // size of the cut-away corner block(s) or the ring's hole
  int cut_rows = 1;
  int holes = 0;               // for "holes": cells taken out at random
  std::string mask;            // for "mask": rows of 'x' (cell; '#' too, outside files where it starts a comment) and '.' joined by '/'
};

// Row-major cell flags, or an error text for an outline that makes no board
// (cut larger than the rectangle, board in pieces, unknown kind).
struct ShapeResult {
  std::vector<bool> cells;
  std::string error;
};
ShapeResult make_shape(const BoardShape& outline, Prng& rng);

// True when the cells form one piece (four-neighbour connected).
bool connected(const std::vector<bool>& cells, int cols, int rows);

}  // namespace zv::levels
