#pragma once
// A shared level's code and a level file, both ways, for a designer who
// turns a player's level into one of the game's (or back into a code): the
// check the game makes (model/proof.h) proves the board and its par first.
// Called by `zorvanta-levels code` and `zorvanta-levels from-code`.

#include <optional>
#include <string>

#include "model/level_file.h"

namespace zv::levels {

struct CodeOfFile {
  std::string code;    // empty on failure
  std::string error;   // what is wrong
};

// The code of a level file's board, goal and picture name, with its proven par.
CodeOfFile code_of_file(const LevelFile& file);

struct FileOfCode {
  std::optional<LevelFile> file;
  std::string error;
};

// The level file of a code (numbered `number`), once its board proves to its par.
FileOfCode file_of_code(const std::string& code, int number);

}  // namespace zv::levels
