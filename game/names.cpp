/*
 * Builds level screen names: 20 gives room20, 21 gives room_21.
 */
#include "game/names.h"

namespace zv {

std::string level_screen_name(int level) {
  return level <= 20 ? "room" + std::to_string(level) : "room_" + std::to_string(level);
}

}  // namespace zv
