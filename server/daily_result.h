#pragma once
// A proven daily result on its way into the database (DailyResult), and as
// the database stored it, with its sequence number (DailyChange). Shared by
// the stores (store.h, daily_store.h), the submit queue and the in-memory
// rankings (day_ranking.h).

#include <cstdint>
#include <string>

namespace zv::server {

struct DailyResult {
  std::string date;          // YYYY-MM-DD
  std::string device;
  bool standalone = false;   // never replaces another result
  std::string name;
  int moves = 0;
  std::int64_t frames = 0;
  std::string run;           // kept for a later look by a moderator
};

struct DailyChange {
  std::string date;
  std::string device;
  bool standalone = false;   // an entry of its own, never replaced
  std::string name;
  int moves = 0;
  std::int64_t frames = 0;
  std::int64_t seq = 0;      // ties in moves and frames rank the smaller first
  bool operator==(const DailyChange&) const = default;
};

}  // namespace zv::server
