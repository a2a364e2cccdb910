#pragma once
// Helpers for tests that drive the game in-process: a temporary data folder,
// a Sim on the real assets, and reading the `state` JSON back.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backends/headless/sim.h"
#include "driver/headless_services.h"
#include "model/level_file.h"
#include "driver/temp_dir.h"

namespace zv::testing {

// Opens a screen of its own that holds just `objects`, as the game opens a
// screen: it starts at the end of the next frame, which is then frame 0 of
// that screen. Returns the screen's name: `prefix` and a number.
std::string open_test_screen(Runtime& rt, std::vector<Placement> objects, const std::string& prefix = "test_screen_");

struct SimHarness {
  TempDir data;
  std::unique_ptr<Sim> sim;

  // Starts the game (frame 0 of goto_room) on the given assets; a progress
  // file can be written into `data` before by passing `save_ini`.
  explicit SimHarness(std::optional<std::string> save_ini = std::nullopt, std::uint64_t seed = 1,
                      std::string asset_dir = "");

  // Runs script lines (one or several, separated by newlines); fails the test on a bad line.
  std::string run(const std::string& script);
  nlohmann::json state();
  void step(int frames) { sim->step(frames); }
  // open_test_screen, then the frame that opens it.
  void open(std::vector<Placement> objects, const std::string& prefix = "test_screen_") {
    open_test_screen(rt(), std::move(objects), prefix);
    step(1);
  }
  Runtime& rt() { return sim->runtime(); }
  GameState& game_state() { return sim->game().state(); }
};

// A game on the real assets whose requests are kept in `sent` for the test
// to read and answer. Fixtures derive from it and start it with their options
// (its data folder, assets and request recorder are filled in here).
struct RecordedGame {
  TempDir data;
  RecordingHttp* http = nullptr;  // owned by the Sim
  std::unique_ptr<Sim> sim;
  std::vector<RecordingHttp::Sent> sent;

  // A new run of the game on the same data folder; what was sent before is forgotten.
  void start(SimOptions options);
  Runtime& rt() { return sim->runtime(); }
  GameState& game_state() { return sim->game().state(); }
  void step(int frames = 1);
  void reply(int id, int status, int http_status, const std::string& body) {
    rt().post_http_reply({id, status, http_status, body});
  }
  nlohmann::json state() { return nlohmann::json::parse(sim->state_json()); }
  // The one live object of `kind` as `state` shows it; throws unless there is exactly one.
  nlohmann::json object(const std::string& kind);

 protected:
  // Moves what the game sent since the last look into `sent`.
  void keep_sent();
};

// Level n as the game ships it (assets/levels); throws when it cannot be read.
LevelFile shipped_level(int n);

// The instances of `kind` in a state JSON.
std::vector<nlohmann::json> instances_of(const nlohmann::json& state, const std::string& kind);

}  // namespace zv::testing
