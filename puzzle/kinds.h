#pragma once
// The empty-cell marker (faint) and plain decoration drawn behind the board.

#include <memory>

#include "platform/runtime.h"

namespace zv {

std::unique_ptr<Behaviour> make_marker();
std::unique_ptr<Behaviour> make_decoration();

}  // namespace zv
