#pragma once
// The install id that stands for the device's unique identifier: 128 random
// bits in hex, made on the first start and kept in the game's data folder.
// Desktop and web backends call it when they build their Device; no hardware
// identifier is ever read or sent.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/services.h"

namespace zv {

inline constexpr const char* kInstallIdFile = "install_id";

// Fills a buffer with random bytes from the platform's secure source.
using RandomBytes = std::function<void(std::uint8_t* out, std::size_t size)>;

// The stored id, or a new one that is written for the next start. A store
// that cannot be written gives an id that lasts for this run only.
std::string load_or_make_install_id(FileStore& files, const RandomBytes& random_bytes);

// std::random_device as a RandomBytes source (desktop).
void system_random_bytes(std::uint8_t* out, std::size_t size);

}  // namespace zv
