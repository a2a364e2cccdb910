// The transfer code as a player may enter it: any text, and any payload
// behind a checksum that holds. Neither may crash; a payload that reads is
// made into a code again and reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "daily/transfer_code.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  zv::read_transfer_code(text);
  const zv::CodeReading sealed = zv::read_transfer_code(zv::seal_transfer_bytes(text));
  if (sealed.error == zv::CodeError::None) {
    const zv::CodeReading again = zv::read_transfer_code(zv::make_transfer_code(sealed.data));
    if (again.error != zv::CodeError::None || !(again.data == sealed.data)) std::abort();
  } else if (sealed.error != zv::CodeError::Damaged) {
    std::abort();
  }
  return 0;
}
