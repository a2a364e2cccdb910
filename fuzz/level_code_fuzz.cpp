// The shared level code's reader on any bytes: no crash; a code it reads is
// a level the code can hold and writes back as the same code, letter for
// letter; anything else is refused with a reason. The search for a code in
// pasted text takes any bytes too.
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
  return 0;
}
