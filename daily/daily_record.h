#pragma once
// The player's own daily results in the data folder (daily.ini): per date
// the best play (moves, frames, the run) and whether it still waits to be
// sent, so that a result made offline reaches the service when it answers
// again. Written atomically through the runtime's INI file. Called by the
// daily screens (daily/).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime.h"

namespace zv {

inline constexpr const char* kDailyFile = "daily.ini";

struct DailyRecord {
  std::string date;      // YYYY-MM-DD
  int moves = 0;
  std::int64_t frames = 0;
  std::string run;       // as the service takes it
  bool queued = false;   // not yet answered by the service
  bool operator==(const DailyRecord&) const = default;
};

std::optional<DailyRecord> read_daily_record(Runtime& runtime, const std::string& date);

// Keeps a play when it beats the date's stored one (fewer moves, or as many
// in fewer frames), queued to be sent as the record says (a result taken
// over from a transfer code is not the device's to send). True when it was kept.
bool keep_daily_play(Runtime& runtime, const DailyRecord& play);

// The dates whose best play waits to be sent, oldest first: every date the
// file has a section for, whether or not its index names it.
std::vector<DailyRecord> queued_daily_plays(Runtime& runtime);

// Every date's kept result, oldest first.
std::vector<DailyRecord> daily_records(Runtime& runtime);

// The service took the play, or refused it for good: it is not sent again
// (unless a better play of its date was kept since).
void mark_daily_sent(Runtime& runtime, const DailyRecord& play);

}  // namespace zv
