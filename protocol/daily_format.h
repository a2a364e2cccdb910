#pragma once
// The wire format of the puzzle of the day, shared by the game's client
// (daily/) and the service (server/): endpoint paths, fields and the reply.
//
//   submit  POST kSubmitPath  id, name, hash, date (YYYY-MM-DD), run, frames
//   list    POST kListPath    id, hash, date
//   run     POST kRunPath     id, hash, date, rank (1 … kListSize)
//
// `run` is every slide with the frames since the one before it (the first:
// since the level screen began) and its letter, e.g. "31L16U40R"; `frames` is
// the frame in which the goal test found the board solved. The submit and list
// replies are the day's ranking: up to kListSize records RANK___NAME___MOVES___FRAMES,
// then, when the asking device has a result that day, one record
// kOwnRecord___RANK___MOVES___FRAMES; every record followed by ",,,".
// The run reply is the one result at that rank, to be watched:
// RANK___NAME___MOVES___FRAMES___RUN followed by ",,,", or 404 when the day
// has none there; it never names a device.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zv::daily_format {

inline constexpr std::string_view kSubmitPath = "/quelmira/addDaily.php";
inline constexpr std::string_view kListPath = "/quelmira/ShowDaily.php";
inline constexpr std::string_view kRunPath = "/quelmira/ShowDailyRun.php";

inline constexpr std::string_view kRecordSeparator = ",,,";
inline constexpr std::string_view kFieldSeparator = "___";
inline constexpr std::string_view kOwnRecord = "you";
inline constexpr std::size_t kListSize = 10;

// A day's ranking takes runs until this long after the day has ended (UTC).
inline constexpr std::int64_t kLateSeconds = 48 * 3600;

}  // namespace zv::daily_format
