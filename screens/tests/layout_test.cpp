// The screen layouts as the player meets them: every screen leads on, every
// screen is reachable from start-up, and a control that acts as the pointer
// goes down never leaves that pointer's release over a control of the
// screen it opens.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "app/layouts.h"
#include "screens/tests/screens_fixture.h"

namespace zv {
namespace {

using screens_test::Game;

std::vector<std::string> laid_out_screens() {
  std::ifstream in(std::string(ZV_ASSET_DIR) + "/screens.txt");
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto layouts = parse_layouts(text.str(), &error);
  if (!layouts) throw std::runtime_error(error);
  std::vector<std::string> names{"room1"};  // stands for every level screen
  for (const ScreenLayout& s : layouts->screens) names.push_back(s.name);
  return names;
}

TEST(Layout, EveryScreenLeadsOnAndIsReachable) {
  std::map<std::string, std::set<std::string>> onward;
  for (const std::string& screen : laid_out_screens()) {
    Game g(46);
    g.open(screen);
    g.h.step(300);  // a screen that moves on by itself
    if (g.screen() != screen) onward[screen].insert(g.screen());

    g.open(screen);
    std::vector<Rect> outlines;
    for (const auto& o : g.rt().objects())
      if (o->alive() && o->has_outline() && o->outline().right > o->outline().left)
        outlines.push_back(o->outline());
    for (const Rect& r : outlines) {
      g.open(screen);
      const double x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
      g.down(x, y);
      if (g.screen() != screen) {
        const std::string opened = g.screen();
        onward[screen].insert(opened);
        g.up_at(x, y);
        g.h.step(15);
        EXPECT_EQ(g.screen(), opened) << "the press on " << screen << " at " << x << "," << y
                                      << " opened " << opened << ", whose control took the release";
        continue;
      }
      g.up_at(x, y);
      g.h.step(12);  // group 1 opens 10 frames after the release
      if (g.screen() != screen) onward[screen].insert(g.screen());
    }
    EXPECT_FALSE(onward[screen].empty()) << screen << " leaves the player stuck";
  }

  // Solving a level leads on too: levels 1 to 44 to the won screen, 45 to the closing screen.
  onward["room1"].insert({"win_room", "win_final_room"});
  // A row of the day's ranking, there once the service answered, opens its run to watch.
  onward["daily_rank_room"].insert("daily_watch_room");
  // And a level made on the editor: once proven, Play opens its board, whose solve opens its won screen.
  onward["make_room"].insert("shared_room");
  onward["shared_room"].insert("shared_win_room");

  std::set<std::string> reached{"goto_room"};
  std::vector<std::string> todo{"goto_room"};
  while (!todo.empty()) {
    std::string from = todo.back();
    todo.pop_back();
    for (const std::string& to : onward[from])
      if (reached.insert(to).second) todo.push_back(to);
  }
  for (const std::string& screen : laid_out_screens())
    EXPECT_TRUE(reached.count(screen)) << screen << " cannot be reached from goto_room";
}

}  // namespace
}  // namespace zv
