// Menus and result screens: group and level buttons, won/lost/closing
// screens, total-time labels and navigation controls.
#include "game/game.h"

namespace zv {

void register_screen_kinds(Runtime&, Game&) {}

}  // namespace zv
