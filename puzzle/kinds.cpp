// The empty-cell marker and the level screens' plain decoration.
#include "puzzle/kinds.h"

#include "puzzle/blocks.h"

namespace zv {

namespace {

class Decoration : public Behaviour {
 public:
  void on_create(Object& self) override { self.depth = -100; }
};

}  // namespace

std::unique_ptr<Behaviour> make_marker() { return std::make_unique<Marker>(); }
std::unique_ptr<Behaviour> make_decoration() { return std::make_unique<Decoration>(); }

}  // namespace zv
