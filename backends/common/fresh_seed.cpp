/*
 * Mixes two random_device draws, one shifted into the high half, with the steady clock's count.
 */
#include "backends/common/fresh_seed.h"

#include <chrono>
#include <random>

namespace zv {

std::uint64_t fresh_seed() {
  std::random_device rd;
  return (static_cast<std::uint64_t>(rd()) << 32) ^ rd() ^
         static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

}  // namespace zv
