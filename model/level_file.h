#pragma once
// One level file (assets/levels/levelNN.txt, format in docs/level-format.md):
// the starting board, the goal pattern and a recorded solution. The level
// screens build their blocks, marker and goal test from it; the level tool
// writes these files and the tests replay them. Standard library only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

// The five block colours, in the order the level table lists them.
enum class Colour : std::uint8_t { Blue, Yellow, Red, Purple, Green };
inline constexpr int kColourCount = 5;
inline constexpr Colour kColours[kColourCount] = {Colour::Blue, Colour::Yellow, Colour::Red,
                                                  Colour::Purple, Colour::Green};

// The one colour table: each colour's letter in the level files, its block
// kind and the name its looks carry, in the order of Colour.
struct ColourInfo {
  char letter;
  std::string_view kind;
  std::string_view name;
};
inline constexpr ColourInfo kColourTable[kColourCount] = {
    {'B', "blo_o", "blue"}, {'Y', "ylo_o", "yellow"}, {'R', "red_o", "red"},
    {'P', "prpl_o", "purple"}, {'G', "grn_o", "green"}};

// The one slide table: a slide's letter, the cell the sliding block stands
// on seen from the empty cell (it comes from there), and the slide back.
struct SlideInfo {
  char letter;
  int dc, dr;
  char back;
};
inline constexpr SlideInfo kSlides[] = {{'L', 1, 0, 'R'}, {'R', -1, 0, 'L'}, {'U', 0, 1, 'D'}, {'D', 0, -1, 'U'}};
// Null for a letter that is no slide.
const SlideInfo* slide_info(char letter);

char colour_letter(Colour c);                         // 'B' 'Y' 'R' 'P' 'G'
std::string_view colour_kind(Colour c);               // "blo_o" "ylo_o" "red_o" "prpl_o" "grn_o"
std::string_view colour_name(Colour c);               // "blue" … "green", as the looks are named
std::optional<Colour> colour_from_letter(char letter);

// Letters of the board grid besides the colour letters.
inline constexpr char kMarkerLetter = 'o';   // the empty cell (marker object4)
inline constexpr char kNoCellLetter = '.';   // outside the board / no goal entry

// A rectangle of letters, row by row; cell (c, r) is letters[r * cols + c].
struct LetterGrid {
  int cols = 0;
  int rows = 0;
  std::string letters;

  char at(int c, int r) const { return letters[static_cast<std::size_t>(r * cols + c)]; }
  bool operator==(const LetterGrid&) const = default;
};

inline constexpr std::size_t kMaxPictureName = 16;   // characters; fits under the goal miniature (level_name.h)

struct LevelFile {
  std::vector<std::string> heading;   // comment lines above the first key, without "# "
  int number = 0;                      // 1..45
  std::string picture;                 // what the goal pattern draws ("heart"); may be empty
  int origin_x = 0;                    // screen position of cell (0, 0) of both grids
  int origin_y = 0;
  std::optional<std::uint64_t> seed;   // generator seed; absent for hand-made levels
  std::string params;                  // generator parameters, free text; may be empty
  std::string solution;                // slides L/R/U/D; its size is the solution length
  bool optimal = false;                // the solver proved the length minimal
  int lower_bound = 0;                 // proven minimum; equals the length when optimal
  LetterGrid board;                    // B Y R P G blocks, o the empty cell, . no cell
  LetterGrid goal;                     // B Y R P G goal entries, . none

  bool operator==(const LevelFile&) const = default;
};

// parse_level's answer: the level, or "FILE:LINE: what is wrong".
struct LevelParse {
  std::optional<LevelFile> level;
  std::string error;
};

// Reads a level file's text. file_name names it in errors; when it has the
// form levelNN.txt the `level` key must be NN. Never throws.
LevelParse parse_level(std::string_view text, std::string_view file_name);

// Reads and parses the file at path (errors name its last path component).
LevelParse load_level_file(const std::string& path);

// Writes the file text; parse_level(format_level(x)) gives x back.
std::string format_level(const LevelFile& level);

// Screen positions, row by row from the top-left cell.
struct PlacedColour {
  Colour colour;
  int x = 0;
  int y = 0;
  bool operator==(const PlacedColour&) const = default;
};
struct ScreenPoint {
  int x = 0;
  int y = 0;
  bool operator==(const ScreenPoint&) const = default;
};

std::vector<PlacedColour> level_blocks(const LevelFile& level);   // the board's blocks
ScreenPoint level_marker(const LevelFile& level);                 // the empty cell
std::vector<PlacedColour> level_goal(const LevelFile& level);     // the goal entries
ScreenPoint cell_position(const LevelFile& level, int col, int row);

// The file of level N under assets/levels: "level01.txt" … "level45.txt".
std::string level_file_name(int number);

// Where the block stands that slide `move` (L, R, U, D) moves into the empty
// cell at `empty`: beside it, on the side the block comes from.
ScreenPoint sliding_block(ScreenPoint empty, char move);

}  // namespace zv
