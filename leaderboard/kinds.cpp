// The leaderboard screens' objects.
#include "game/game.h"

namespace zv {

void register_leaderboard_kinds(Runtime&, Game&) {}

}  // namespace zv
