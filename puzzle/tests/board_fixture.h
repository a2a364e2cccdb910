#pragma once
// A small test board on its own screen: blocks and a marker where the test
// puts them, and a level controller whose level is that board with the
// test's goal pattern.

#include <gtest/gtest.h>

#include <algorithm>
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
    level_.file = board_file(objects, level_.goal);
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

 private:
  // The level file of the board the objects and the goal lay out: the
  // rectangle of cells they cover, 100 apart; cells nothing stands on lie
  // outside the board.
  static LevelFile board_file(const std::vector<Placement>& objects, const std::vector<GoalEntry>& goal) {
    std::vector<std::pair<double, double>> cells;
    for (const Placement& p : objects)
      if (is_block_kind(p.kind) || p.kind == kMarkerKind) cells.emplace_back(p.x, p.y);
    for (const GoalEntry& g : goal) cells.emplace_back(g.x, g.y);
    LevelFile file;
    if (cells.empty()) return file;
    double left = cells[0].first, top = cells[0].second, right = left, bottom = top;
    for (auto [x, y] : cells) {
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
    file.origin_x = static_cast<int>(left);
    file.origin_y = static_cast<int>(top);
    const int cols = static_cast<int>((right - left) / 100) + 1, rows = static_cast<int>((bottom - top) / 100) + 1;
    file.board = {cols, rows, std::string(static_cast<std::size_t>(cols * rows), kNoCellLetter)};
    file.goal = file.board;
    auto at = [&](LetterGrid& grid, double x, double y) -> char& {
      return grid.letters[static_cast<std::size_t>(((y - top) / 100) * cols + (x - left) / 100)];
    };
    for (const Placement& p : objects) {
      if (p.kind == kMarkerKind) at(file.board, p.x, p.y) = kMarkerLetter;
      for (Colour c : kColours)
        if (p.kind == colour_kind(c)) at(file.board, p.x, p.y) = colour_letter(c);
    }
    for (const GoalEntry& g : goal)
      for (Colour c : kColours)
        if (g.kind == colour_kind(c)) at(file.goal, g.x, g.y) = colour_letter(c);
    return file;
  }
};

}  // namespace zv::testing
