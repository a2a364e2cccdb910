// The shared level code's reader on any bytes: no crash; a code it reads is
// a level the code can hold and writes back as the same code, letter for
// letter; anything else is refused with a reason. The search for a code in
// pasted text takes any bytes too. And a level made from the bytes comes
// back from its code as it was.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "model/level_code.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const std::string& code : {std::string(text), zv::code_in(text)}) {
    const zv::CodeRead read = zv::decode_level_code(code);
    if (!read.level) {
      if (read.error == zv::CodeError::None || zv::code_error_text(read.error).empty()) std::abort();
      continue;
    }
    if (read.error != zv::CodeError::None || zv::code_problem(*read.level)) std::abort();
    std::string upper = code;
    for (char& c : upper)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (zv::encode_level_code(*read.level) != upper) std::abort();
  }

  // The bytes as a level: its size, then a cell a byte (a wall, or a content
  // and a goal), the empty cell moved to one place, a par and a name.
  if (size < 4) return 0;
  zv::CodeLevel level;
  level.board.cols = level.goal.cols = 3 + data[0] % 4;
  level.board.rows = level.goal.rows = 3 + data[1] % 5;
  const std::size_t cells = static_cast<std::size_t>(level.board.cols * level.board.rows);
  const std::string_view contents = "BYRPG", goals = ".BYRPG";
  for (std::size_t i = 0; i < cells; ++i) {
    const std::uint8_t b = 4 + i < size ? data[4 + i] : 0;
    level.board.letters += b % 7 == 6 ? '.' : contents[b % 5];
    level.goal.letters += b % 7 == 6 ? '.' : goals[(b / 7) % 6];
  }
  const std::size_t empty = data[2] % cells;
  if (level.board.letters[empty] == '.') level.goal.letters[empty] = '.';
  level.board.letters[empty] = 'o';
  level.par = 1 + data[3] % zv::kMaxCodePar;
  for (std::size_t i = 4 + cells; i < size && level.name.size() < 40; ++i) level.name += static_cast<char>(data[i]);
  if (zv::code_problem(level)) level.name.clear();
  if (zv::code_problem(level)) std::abort();
  const std::string code = zv::encode_level_code(level);
  const zv::CodeRead back = zv::decode_level_code(code);
  if (code.size() > zv::kMaxCodeLength || !back.level || !(*back.level == level)) std::abort();
  return 0;
}
