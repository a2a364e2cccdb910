#pragma once
// The transfer code: the player's progress, records and daily results as
// one line of text, to copy on one device and enter on another. "ZV1" and
// then the bytes in base 32 (digits and capitals without I, L, O and U, so
// that it reads aloud and survives a change of case), the last four bytes
// a CRC-32 of the others. Reading ignores spaces, dashes and line breaks,
// and refuses a code that is not ours, comes from a newer game, or is
// damaged. Pure; standard library only. Called by daily/transfer.cpp.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

struct TransferLevel {
  int number = 0;            // 1 … 45
  bool solved = false;
  std::int64_t best_time = 0;
  int fewest_moves = 0;
  int best_stars = 0;
  int hints = 0;
  bool operator==(const TransferLevel&) const = default;
};

struct TransferDay {
  std::int64_t day = 0;      // day number (days since 1970-01-01)
  int on_the_day = 0;        // stars, 0 … 3
  int later = 0;
  bool operator==(const TransferDay&) const = default;
};

struct TransferResult {
  std::int64_t day = 0;
  int moves = 0;
  std::int64_t frames = 0;
  bool operator==(const TransferResult&) const = default;
};

struct TransferData {
  // save.ini
  int save = 1;
  std::int64_t total_time = 0;
  std::string name;
  // records.ini (the sound switch stays with the device)
  std::int64_t total_moves = 0, total_hints = 0, time_played = 0;
  std::vector<TransferLevel> levels;     // levels with a record, by number
  // daily.ini
  std::vector<TransferDay> days;         // days solved, by day
  int streak_current = 0, streak_best = 0;
  std::int64_t streak_last = -1;         // day number; -1 for none
  std::vector<TransferResult> results;   // the last days' own results, by day
  bool operator==(const TransferData&) const = default;
};

inline constexpr std::size_t kMaxTransferName = 200;   // bytes of the name a code carries

std::string make_transfer_code(const TransferData& data);
// The code of any bytes as the payload: the prefix, the bytes and their
// checksum in base 32 (what make_transfer_code does with the data's bytes).
std::string seal_transfer_bytes(std::string_view bytes);

enum class CodeError { None, Foreign, Newer, Damaged };

struct CodeReading {
  CodeError error = CodeError::None;
  TransferData data;
};

CodeReading read_transfer_code(std::string_view text);

}  // namespace zv
