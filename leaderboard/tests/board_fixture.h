#pragma once
// A game on a test screen of its own that holds leaderboard objects, with
// the requests it sends kept for the test to read and answer.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backends/headless/sim.h"
#include "backends/headless/test_support.h"

namespace zv::testing {

// A kind and where it stands.
struct At {
  std::string kind;
  double x = 0, y = 0;
};

struct Board : RecordedGame {
  explicit Board(std::optional<std::string> udid = "3f0c9a1e5b7d4c2a8e6f1b3d5a7c9e0f",
                 std::uint64_t seed = 7, GameSettings settings = {}) {
    SimOptions options;
    options.seed = seed;
    options.udid = std::move(udid);
    options.settings = std::move(settings);
    start(std::move(options));
    // Where the submission object leads, in case the layouts lack it.
    if (!rt().has_screen("DRAW_HISCORE")) rt().add_screen({"DRAW_HISCORE", {}});
  }

  // Opens a screen that holds just these objects; it starts at the end of
  // the next frame, which is then frame 0 of that screen.
  void open(const std::vector<At>& objects) {
    std::vector<Placement> placed;
    for (const At& o : objects) placed.push_back({o.kind, o.x, o.y, ""});
    open_test_screen(rt(), std::move(placed));
    step(1);
  }

  // The texts drawn in the last frame as (x, y, text) lines, in drawing order.
  std::vector<std::string> texts() {
    std::vector<std::string> out;
    const nlohmann::json now = state();
    for (const auto& t : now["texts"])
      out.push_back(t["x"].dump() + "," + t["y"].dump() + " " + t["text"].get<std::string>());
    return out;
  }
};

}  // namespace zv::testing
