#pragma once
// A game on a test screen of its own that holds leaderboard objects, with
// the requests it sends kept for the test to read and answer.

#include <memory>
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

struct Board {
  TempDir data;
  RecordingHttp* http = nullptr;  // owned by the Sim
  std::unique_ptr<Sim> sim;
  std::vector<RecordingHttp::Sent> sent;

  explicit Board(std::optional<std::string> udid = "3f0c9a1e5b7d4c2a8e6f1b3d5a7c9e0f",
                 std::uint64_t seed = 7, GameSettings settings = {}) {
    SimOptions options;
    options.data_dir = data.path();
    options.asset_dir = ZV_ASSET_DIR;
    options.seed = seed;
    options.udid = std::move(udid);
    options.settings = std::move(settings);
    auto recorder = std::make_unique<RecordingHttp>();
    http = recorder.get();
    options.http = std::move(recorder);
    sim = std::make_unique<Sim>(std::move(options));
    if (!sim->ok()) throw std::runtime_error(sim->error());
    // Where the submission object leads, in case the layouts lack it.
    if (!rt().has_screen("DRAW_HISCORE")) rt().add_screen({"DRAW_HISCORE", {}});
  }

  Runtime& rt() { return sim->runtime(); }
  GameState& game_state() { return sim->game().state(); }

  // Opens a screen that holds just these objects; it starts at the end of
  // the next frame, which is then frame 0 of that screen.
  void open(const std::vector<At>& objects) {
    std::vector<Placement> placed;
    for (const At& o : objects) placed.push_back({o.kind, o.x, o.y, ""});
    open_test_screen(rt(), std::move(placed));
    step(1);
  }

  void step(int frames = 1) {
    sim->step(frames);
    for (auto& s : http->take_sent()) sent.push_back(std::move(s));
  }

  void reply(int id, int status, int http_status, const std::string& body) {
    rt().post_http_reply({id, status, http_status, body});
  }

  nlohmann::json state() { return nlohmann::json::parse(sim->state_json()); }

  // The one live object of `kind` as `state` shows it.
  nlohmann::json object(const std::string& kind) {
    auto found = instances_of(state(), kind);
    if (found.size() != 1) throw std::runtime_error("expected one " + kind);
    return found[0];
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
