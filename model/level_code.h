#pragma once
// A level made on a device, shared as one short code of letters and digits
// ("Z1" and the version, the level, a checksum): its board, its goal, its
// name and its proven par. The game's editor writes codes and its "Play a
// code" reads them; the level tool turns them into level files and back.
// The format is docs/level-codes.md. Standard library only.

#include <optional>
#include <string>
#include <string_view>

#include "model/level_file.h"

namespace zv {

// The boards a code can hold: the smallest to the largest rectangle of the 45 levels.
inline constexpr int kMinCodeCols = 3, kMaxCodeCols = 6;
inline constexpr int kMinCodeRows = 3, kMaxCodeRows = 7;
inline constexpr int kMaxCodePar = 999;
// No code of the format is longer (the longest, a 6 x 7 board with a name
// of 16 Cyrillic letters, is 108 characters; a 6 x 5 level named "towers"
// is 48); anything longer is refused unread.
inline constexpr std::size_t kMaxCodeLength = 120;

struct CodeLevel {
  LetterGrid board;   // B Y R P G blocks, o the empty cell, . a wall (no cell)
  LetterGrid goal;    // B Y R P G goal entries, . none
  std::string name;   // "" or a level name (level_name.h)
  int par = 0;        // the proven fewest slides, 1 … kMaxCodePar

  bool operator==(const CodeLevel&) const = default;
};

// Why a level cannot be written as a code, or nothing when it can: the size,
// the letters, exactly one empty cell, no goal entry on a wall, the name, the par.
std::optional<std::string> code_problem(const CodeLevel& level);

// The code of a level code_problem() finds nothing wrong with ("" otherwise).
std::string encode_level_code(const CodeLevel& level);

enum class CodeError {
  None,
  Empty,          // nothing that looks like a code
  Foreign,        // letters and digits, but not a level code of this game
  Newer,          // a level code of a later version of the game
  Oversized,      // longer than any level code
  Damaged,        // a level code whose letters do not check out
};

struct CodeRead {
  std::optional<CodeLevel> level;
  CodeError error = CodeError::None;
};

// Reads a code (upper or lower case). Never throws; any text gives either a
// level that code_problem() finds nothing wrong with, or the error.
CodeRead decode_level_code(std::string_view code);

// The code in what a player pasted: the code itself, a link that carries it
// after "#level=", or a message with it as one of its words. "" for none.
std::string code_in(std::string_view pasted);

// The level as a level file holds it, numbered `number`: placed on the
// screen as the 45 levels of its size are, with `solution` (proven optimal).
LevelFile code_level_file(const CodeLevel& level, int number, const std::string& solution);
// A level file's board, goal and picture name, with the par given.
CodeLevel code_level_of(const LevelFile& file, int par);

// The fragment of a link that opens the game on the level: "level=" and the code.
inline constexpr std::string_view kLinkFragmentKey = "level=";

// What the player is told of a refused code.
std::string_view code_error_text(CodeError error);

}  // namespace zv
