#pragma once
// A game whose device shows a given UTC date, with the requests it sends
// kept for the test to read and answer, and the pointer moves that play a
// puzzle of the day's par solution on its board screen.

#include <sstream>
#include <stdexcept>
#include <string>

#include "model/daily.h"
#include "backends/headless/sim.h"
#include "backends/headless/test_support.h"

namespace zv::testing {

struct DailyGame : RecordedGame {
  explicit DailyGame(const std::string& date, std::string udid = "phone-1") { start(date, std::move(udid)); }

  // A new run of the game on the same data folder (the queue and results
  // stay), its clock `time_of_day` seconds into the UTC date (noon by default).
  void start(const std::string& date, std::string udid = "phone-1", std::int64_t time_of_day = 12 * 3600) {
    SimOptions options;
    options.seed = 7;
    options.udid = std::move(udid);
    options.utc_seconds = daily::day_number(*daily::parse_date(date)) * 86400 + time_of_day;
    RecordedGame::start(std::move(options));
  }

  void run(const std::string& lines) {
    std::string what;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) {
      std::ostringstream ignored;
      if (!sim->run_line(line, ignored, &what)) throw std::runtime_error(line + ": " + what);
      keep_sent();
    }
  }

  // A tap in the middle of the first object of `kind` on screen, and the frames that show it.
  void tap(const std::string& kind, int frames = 2) {
    const Object* o = rt().first(kind);
    if (!o) throw std::runtime_error("no " + kind + " on " + rt().screen());
    const Rect r = o->outline();
    run("down " + std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2) +
        "\nup\nstep " + std::to_string(frames));
  }

  // From start-up to the menu, then a tap on the Daily control.
  void open_daily() {
    step(70);
    run("down 540 90\nup\nstep 2");
  }

  // The par solution, each slide held for one frame and let go, `gap` frames apart.
  void play_par(const std::string& date, int gap = 16) {
    const daily::Puzzle p = daily::make_puzzle(*daily::parse_date(date));
    int x = p.origin_x + 100 * p.board.empty_col(), y = p.origin_y + 100 * p.board.empty_row();
    for (char m : p.solution) {
      const int bx = x + (m == 'L' ? 100 : m == 'R' ? -100 : 0), by = y + (m == 'U' ? 100 : m == 'D' ? -100 : 0);
      run("down " + std::to_string(bx) + " " + std::to_string(by) + "\nstep 1\nup\nstep " + std::to_string(gap - 1));
      x = bx;
      y = by;
    }
  }
};

}  // namespace zv::testing
