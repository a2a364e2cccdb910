#pragma once
// A small test board on its own screen: blocks and a marker where the test
// puts them, and a level controller with the test's goal pattern.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/headless/test_support.h"
#include "puzzle/blocks.h"
#include "puzzle/completion.h"

namespace zv::testing {

class BoardTest : public ::testing::Test {
 protected:
  // Lays out `objects` (plus a controller for `goal` of level `number`) on a
  // fresh screen and opens it; the game starts on the menu with `save`.
  void open(std::vector<Placement> objects, std::vector<GoalEntry> goal = {}, int number = 3,
            double save = 1) {
    if (screens_ == 0) h_.step(62);
    h_.game_state().save = save;
    level_.number = number;
    level_.goal = std::move(goal);
    h_.rt().add_kind({"control_test", "", 0, true,
                      [this] { return std::make_unique<LevelController>(h_.sim->game(), level_); }});
    objects.insert(objects.begin(), Placement{"control_test", 0, 0, ""});
    ++screens_;
    h_.open(std::move(objects), "board");
  }

  Object& at(const std::string& kind, int index = 0) { return *h_.rt().all(kind).at(index); }
  Object& marker() { return at(kMarkerKind); }
  Block& block(Object& o) { return *o.as<Block>(); }
  void press(double x, double y) { h_.rt().post_pointer({PointerPhase::Down, x, y}); }
  void move(double x, double y) { h_.rt().post_pointer({PointerPhase::Move, x, y}); }
  void release(double x, double y) { h_.rt().post_pointer({PointerPhase::Up, x, y}); }
  void step(int n = 1) { h_.step(n); }
  GameState& state() { return h_.game_state(); }

  SimHarness h_;
  Level level_;
  int screens_ = 0;
};

}  // namespace zv::testing
