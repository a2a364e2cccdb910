#pragma once
// Shared helpers of the menu and result-screen tests: a game started from a
// chosen progress file, opening screens, tapping objects and reading what
// was drawn and heard.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "backends/headless/test_support.h"

namespace zv::screens_test {

// A progress file holding these values.
inline std::string progress_file(double save, double fintimer = 0, const std::string& name = "Tester") {
  char text[160];
  std::snprintf(text, sizeof text, "[SAVE]\n1=%.17g\n2=%.17g\n3=%s\n", save, fintimer, name.c_str());
  return text;
}

// The game past start-up (on menu_room, frame 62), loaded from a progress file.
struct Game {
  testing::SimHarness h;
  explicit Game(std::optional<std::string> file = std::nullopt) : h(std::move(file)) { h.step(62); }
  explicit Game(double save, double fintimer = 0) : Game(progress_file(save, fintimer)) {}

  Runtime& rt() { return h.rt(); }
  GameState& state() { return h.game_state(); }
  Records& records() { return h.sim->game().records(); }
  std::string screen() { return rt().screen(); }

  // Opens a screen as the game would: it starts at the end of the next frame.
  void open(const std::string& screen) {
    h.run("goto " + screen + "\nstep 1\n");
    ASSERT_EQ(rt().screen(), screen);
  }

  Object& object(const std::string& kind) {
    Object* o = rt().first(kind);
    if (!o) throw std::runtime_error("no " + kind + " on " + rt().screen());
    return *o;
  }

  void down(double x, double y) { h.run("down " + num(x) + " " + num(y) + "\nstep 1\n"); }
  void up_at(double x, double y) { h.run("move " + num(x) + " " + num(y) + "\nup\nstep 1\n"); }
  // Press and release over a point, one frame apart; the release frame is the last one run.
  void tap(double x, double y) {
    down(x, y);
    up_at(x, y);
  }
  void tap(const std::string& kind) {
    Object& o = object(kind);
    tap(o.x, o.y);
  }

  std::vector<std::string> started() { return h.sim->audio().take_started(); }
  std::vector<std::string> stopped() { return h.sim->audio().take_stopped(); }
  std::vector<std::string> playing() { return h.sim->audio().playing(); }

  // The texts of the last frame drawn.
  std::vector<TextCommand> texts() {
    std::vector<TextCommand> out;
    for (const DrawCommand& c : rt().draw_list())
      if (const auto* t = std::get_if<TextCommand>(&c)) out.push_back(*t);
    return out;
  }
  std::vector<SpriteCommand> sprites() {
    std::vector<SpriteCommand> out;
    for (const DrawCommand& c : rt().draw_list())
      if (const auto* s = std::get_if<SpriteCommand>(&c)) out.push_back(*s);
    return out;
  }

  static std::string num(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.17g", v);
    return b;
  }
};

inline int count(const std::vector<std::string>& names, const std::string& name) {
  int n = 0;
  for (const auto& s : names) n += s == name;
  return n;
}

}  // namespace zv::screens_test
