/*
 * Both checks take the same path: the body's fields land in an array in the order of the key list,
 * then the tests run one by one, and the first that fails sets the status and reason. Values move
 * into the reply only after the last test, so a refused request carries no half-filled data.
 */
#include "server/daily_check.h"

#include <array>

#include "server/fields.h"
#include "server/text.h"

namespace zv::server {

namespace {

// Digits only: a sign, a space or an empty text is refused, while leading zeros pass ("007" gives
// 7). The limit is tested after each digit, so a long row of digits ends the loop as soon as it
// goes past it.
std::optional<std::int64_t> parse_frames(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > daily::kMaxRunFrames) return std::nullopt;
  }
  return value;
}

}  // namespace

DailySubmitCheck check_daily_submit(std::string_view body, const CheckRules& rules) {
  static constexpr std::array<std::string_view, 6> kKeys = {"id", "name", "hash", "date", "run", "frames"};
  std::array<std::string, 6> v;
  DailySubmitCheck out;
  auto refuse = [&out](Refusal r) {
    out.status = r.status;
    out.reason = std::move(r.reason);
    return out;
  };
  if (auto r = pick_fields(body, kKeys, v)) return refuse(*r);
  if (v[2] != rules.client_value) return refuse({403, "wrong client value"});
  if (auto r = check_device(v[0])) return refuse(*r);
  auto name_chars = decode_utf8(v[1]);
  if (!name_chars) return refuse({400, "name is not UTF-8"});
  std::string name = clean_name(*name_chars, rules.name_length);
  // Tested on the cleaned name, since that is the one kept.
  if (name.empty()) return refuse({400, "empty name"});
  auto date = daily::parse_date(v[3]);
  if (!date) return refuse({400, "date must be YYYY-MM-DD"});
  auto slides = daily::parse_run(v[4]);
  if (!slides || slides->empty()) return refuse({400, "run must be frames and a letter L, R, U or D per slide, at most 1000"});
  auto frames = parse_frames(v[5]);
  if (!frames) return refuse({400, "frames must be a whole number from 0 to " + std::to_string(daily::kMaxRunFrames)});

  DailySubmission& s = out.submission;
  // Must come before the next line, which moves v[0] away.
  s.standalone = v[0][0] == '_';
  s.device = std::move(v[0]);
  s.name = std::move(name);
  s.date = *date;
  // The text is kept for storing and the parsed slides for the replay; both come from v[4].
  s.run = std::move(v[4]);
  s.slides = std::move(*slides);
  s.frames = *frames;
  return out;
}

DailyListCheck check_daily_list(std::string_view body, const CheckRules& rules) {
  static constexpr std::array<std::string_view, 3> kKeys = {"id", "hash", "date"};
  std::array<std::string, 3> v;
  DailyListCheck out;
  std::optional<Refusal> r = pick_fields(body, kKeys, v);
  if (!r && v[1] != rules.client_value) r = Refusal{403, "wrong client value"};
  if (!r) r = check_device(v[0]);
  std::optional<daily::Date> date;
  if (!r && !(date = daily::parse_date(v[2]))) r = Refusal{400, "date must be YYYY-MM-DD"};
  // Past this block the date is known to be set, so it can be dereferenced below.
  if (r) {
    out.status = r->status;
    out.reason = std::move(r->reason);
    return out;
  }
  out.device = std::move(v[0]);
  out.date = *date;
  return out;
}

}  // namespace zv::server
