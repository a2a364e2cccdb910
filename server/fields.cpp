/*
 * Checks a device id for encoding, emptiness, length and control characters, returning the first
 * failure; the length counts decoded characters, so a multi-byte character counts once.
 */
#include "server/fields.h"

#include "server/request_check.h"
#include "server/text.h"

namespace zv::server {

std::optional<Refusal> check_device(const std::string& device) {
  auto chars = decode_utf8(device);
  if (!chars) return Refusal{400, "id is not UTF-8"};
  if (chars->empty()) return Refusal{400, "empty id"};
  if (chars->size() > kMaxDeviceIdChars) return Refusal{400, "id too long"};
  for (char32_t c : *chars) {
    if (is_control(c)) return Refusal{400, "control character in id"};
  }
  return std::nullopt;
}

}  // namespace zv::server
