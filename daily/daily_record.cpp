#include "daily/daily_record.h"

#include <algorithm>

#include "model/daily.h"

namespace zv {

namespace {

// The file's own list of its dates, kept for the versions of the game that
// read it; the dates themselves are the sections named by one.
constexpr const char* kIndexSection = "daily";
constexpr const char* kIndexKey = "dates";

// The dates with a section, oldest first (the sections come in name order).
std::vector<std::string> dates_in(const IniFile& ini) {
  std::vector<std::string> out;
  for (const std::string& section : ini.sections())
    if (daily::parse_date(section)) out.push_back(section);
  return out;
}

// Days kept before the newest play's.
constexpr std::int64_t kDaysKept = 7;

bool too_old(const std::string& date, const std::string& newest) {
  const std::optional<daily::Date> d = daily::parse_date(date), n = daily::parse_date(newest);
  return !d || !n || daily::day_number(*d) < daily::day_number(*n) - kDaysKept;
}

std::optional<DailyRecord> read_open(IniFile& ini, const std::string& date) {
  const double moves = ini.read_number(date, "moves", 0);
  if (moves <= 0) return std::nullopt;
  DailyRecord r;
  r.date = date;
  r.moves = static_cast<int>(moves);
  r.frames = static_cast<std::int64_t>(ini.read_number(date, "frames", 0));
  r.run = ini.read_text(date, "run", "");
  r.queued = ini.read_number(date, "queued", 0) != 0;
  return r;
}

}  // namespace

std::optional<DailyRecord> read_daily_record(Runtime& runtime, const std::string& date) {
  IniFile& ini = runtime.ini();
  if (!ini.exists(kDailyFile)) return std::nullopt;
  ini.open(kDailyFile);
  std::optional<DailyRecord> r = read_open(ini, date);
  ini.close();
  return r;
}

bool keep_daily_play(Runtime& runtime, const DailyRecord& play) {
  IniFile& ini = runtime.ini();
  ini.open(kDailyFile);
  const std::optional<DailyRecord> old = read_open(ini, play.date);
  const bool better = !old || play.moves < old->moves || (play.moves == old->moves && play.frames < old->frames);
  if (better) {
    // Only the last days matter (the service takes a day's plays for 48
    // hours after it); older ones go, so that the file stays small.
    std::vector<std::string> dates;
    for (const std::string& d : dates_in(ini)) {
      if (d != play.date && too_old(d, play.date))
        ini.remove_section(d);
      else if (d != play.date)
        dates.push_back(d);
    }
    dates.push_back(play.date);
    std::sort(dates.begin(), dates.end());
    std::string list;
    for (const std::string& d : dates) list += (list.empty() ? "" : " ") + d;
    ini.write_text(kIndexSection, kIndexKey, list);
    ini.write_number(play.date, "moves", play.moves);
    ini.write_number(play.date, "frames", static_cast<double>(play.frames));
    ini.write_text(play.date, "run", play.run);
    ini.write_number(play.date, "queued", play.queued ? 1 : 0);
  }
  ini.close();
  return better;
}

std::vector<DailyRecord> daily_records(Runtime& runtime) {
  IniFile& ini = runtime.ini();
  std::vector<DailyRecord> out;
  if (!ini.exists(kDailyFile)) return out;
  ini.open(kDailyFile);
  for (const std::string& d : dates_in(ini))
    if (std::optional<DailyRecord> r = read_open(ini, d)) out.push_back(*r);
  ini.close();
  return out;
}

std::vector<DailyRecord> queued_daily_plays(Runtime& runtime) {
  std::vector<DailyRecord> out = daily_records(runtime);
  std::erase_if(out, [](const DailyRecord& r) { return !r.queued; });
  return out;
}

void mark_daily_sent(Runtime& runtime, const DailyRecord& play) {
  IniFile& ini = runtime.ini();
  if (!ini.exists(kDailyFile)) return;
  ini.open(kDailyFile);
  // A better play kept since stays queued.
  if (ini.read_number(play.date, "queued", 0) != 0 && ini.read_text(play.date, "run", "") == play.run)
    ini.write_number(play.date, "queued", 0);
  ini.close();
}

}  // namespace zv
