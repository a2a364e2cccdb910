#include "screens/routing.h"

#include <array>
#include <cmath>

#include "screens/look.h"

namespace zv {

namespace {

// While the next level is inside a group, both screens go back to that
// group; at the first level of a new group the lost screen goes to the menu
// and the won screen mostly to the player's rank among the best.
constexpr std::array<RouteRow, 18> kRoutes{{
    {1, 5, "menu2_1_room", "menu2_1_room"},
    {6, 6, "menu_room", "menu_room"},
    {7, 10, "menu2_2_room", "menu2_2_room"},
    {11, 11, "DRAW_HISCORElocal", "menu_room"},
    {12, 15, "menu2_3_room", "menu2_3_room"},
    {16, 16, "menu_room", "menu_room"},
    {17, 20, "menu2_4_room", "menu2_4_room"},
    {21, 21, "DRAW_HISCORElocal", "menu_room"},
    {22, 25, "menu2_5_room", "menu2_5_room"},
    {26, 26, "DRAW_HISCORElocal", "menu_room"},
    {27, 30, "menu2_6_room", "menu2_6_room"},
    {31, 31, "DRAW_HISCORElocal", "menu_room"},
    {32, 35, "menu2_7_room", "menu2_7_room"},
    {36, 36, "DRAW_HISCORElocal", "menu_room"},
    {37, 40, "menu2_8_room", "menu2_8_room"},
    {41, 41, "DRAW_HISCORElocal", "menu_room"},
    {42, 45, "menu2_9_room", "menu2_9_room"},
    {46, 46, "menu_room", "menu_room"},
}};

}  // namespace

std::span<const RouteRow> routing_table() { return kRoutes; }

std::optional<std::string> route_after(Outcome outcome, double save) {
  if (!std::isfinite(save)) return std::nullopt;
  const double whole = std::round(save);
  if (!save_is(save, whole)) return std::nullopt;
  for (const RouteRow& row : kRoutes)
    if (whole >= row.from && whole <= row.to) return outcome == Outcome::Won ? row.won : row.lost;
  return std::nullopt;
}

}  // namespace zv
