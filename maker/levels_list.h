#pragma once
// "My levels" (my_levels_room): the levels made on this device and the ones
// played from codes, newest first, seven to a page, each row a control that
// plays its level, with its par and bests; "Play a code" asks for a pasted
// code, which is checked (its board must prove to its par) a slice a frame
// by my_levels_o before its level is played; a refused code is told there
// and changes nothing.

#include <memory>
#include <span>

#include "maker/maker.h"

namespace zv {

inline constexpr int kRowsPerPage = 7;

struct RowSlot {
  const char* kind;   // my_level_1_o … my_level_7_o
  int slot;           // 0 … 6 on the page
};
std::span<const RowSlot> row_table();
std::unique_ptr<Behaviour> make_level_row(Maker& maker, const RowSlot& row);
std::unique_ptr<Behaviour> make_levels_list(Maker& maker);

// What the screen's word controls do.
bool next_page(Maker& maker);
bool more_pages(const Maker& maker);
bool ask_code(Maker& maker);

}  // namespace zv
