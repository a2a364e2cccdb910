/*
 * Keeps one id per data folder: a stored id of exactly 32 lower-case hex digits is reused, and
 * anything else is replaced by 16 fresh random bytes in hex.
 */
#include "game/install_id.h"

#include <algorithm>
#include <random>

namespace zv {

namespace {

constexpr std::size_t kIdBytes = 16;

bool well_formed(const std::string& id) {
  return id.size() == 2 * kIdBytes &&
         std::all_of(id.begin(), id.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

}  // namespace

std::string load_or_make_install_id(FileStore& files, const RandomBytes& random_bytes) {
  if (auto stored = files.read(kInstallIdFile)) {
    // The file is written with a line feed; untrimmed, its 33 characters would fail the check and
    // every start would make a new id.
    std::string id = *stored;
    while (!id.empty() && (id.back() == '\n' || id.back() == '\r' || id.back() == ' ')) id.pop_back();
    if (well_formed(id)) return id;
  }
  std::uint8_t bytes[kIdBytes] = {};
  random_bytes(bytes, kIdBytes);
  static const char* hex = "0123456789abcdef";
  std::string id;
  for (std::uint8_t b : bytes) {
    id += hex[b >> 4];
    id += hex[b & 15];
  }
  files.write_atomic(kInstallIdFile, id + "\n");
  return id;
}

void system_random_bytes(std::uint8_t* out, std::size_t size) {
  std::random_device source;
  for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<std::uint8_t>(source());
}

}  // namespace zv
