#pragma once
// The empty-cell marker (faint); app/kinds.cpp registers it.

#include <memory>

#include "platform/runtime.h"

namespace zv {

std::unique_ptr<Behaviour> make_marker();

}  // namespace zv
