#pragma once
// The ten rows of a leaderboard list and the reading of a list reply into
// them. Called by the list objects in leaderboard/kinds.cpp for every reply
// that reaches them, and by the fuzz target.

#include <array>
#include <string>

#include "platform/services.h"

namespace zv {

struct HiscoreRow {
  double ID = 0;
  std::string name;
  std::string value = "-1";  // time text; an unfilled row shows -1
  double value2 = 0;         // seconds, for placing the player's own time
};

inline constexpr int kHiscoreRows = 10;
using HiscoreRows = std::array<HiscoreRow, kHiscoreRows>;

enum class Value2 { Keep, Write };

// Reads `reply` into `rows` when it answers request `post` and carries
// entries. A body with ",,," is a list of records joined by ",,,", otherwise
// the whole body is one record; a record is id, name and seconds joined by
// "___". Line feeds are dropped first. `value2` is written only for the list
// form and only with Value2::Write. A record with fewer than three fields
// writes nothing, and its row keeps what it held.
void read_hiscore_reply(const HttpReply& reply, int post, HiscoreRows& rows, Value2 value2);

}  // namespace zv
