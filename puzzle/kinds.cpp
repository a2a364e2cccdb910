// The empty-cell marker.
#include "puzzle/kinds.h"

#include "puzzle/blocks.h"

namespace zv {

std::unique_ptr<Behaviour> make_marker() { return std::make_unique<Marker>(); }

}  // namespace zv
