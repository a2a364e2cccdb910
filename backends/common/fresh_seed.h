#pragma once
// A seed that differs from run to run, for the devices of the desktop and
// headless backends when they are not given one.

#include <cstdint>

namespace zv {

std::uint64_t fresh_seed();

}  // namespace zv
