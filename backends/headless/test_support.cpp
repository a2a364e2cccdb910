/*
 * Sets up complete headless games for tests, each over a data folder of the test's own, and reads
 * their state back as JSON. A failed load or a bad script line throws, so a test does not go on
 * with a broken game.
 */
#include "backends/headless/test_support.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#ifndef ZV_ASSET_DIR
#define ZV_ASSET_DIR "assets"
#endif

namespace zv::testing {

namespace fs = std::filesystem;

SimHarness::SimHarness(std::optional<std::string> save_ini, std::uint64_t seed, std::string asset_dir) {
  // Must be in place before Sim is built, since the game starts inside its constructor.
  if (save_ini) data.write("save.ini", *save_ini);
  SimOptions options;
  options.data_dir = data.path();
  options.asset_dir = asset_dir.empty() ? ZV_ASSET_DIR : asset_dir;
  options.seed = seed;
  sim = std::make_unique<Sim>(std::move(options));
  if (!sim->ok()) throw std::runtime_error("the game did not load: " + sim->error());
}

std::string SimHarness::run(const std::string& script) {
  std::istringstream in(script);
  std::ostringstream out, err;
  if (sim->run_script(in, out, err) != 0) throw std::runtime_error("bad script line: " + err.str());
  return out.str();
}

nlohmann::json SimHarness::state() { return nlohmann::json::parse(sim->state_json()); }

std::string open_test_screen(Runtime& rt, std::vector<Placement> objects, const std::string& prefix) {
  // The count is shared by all prefixes and never reset, so two calls with the same prefix get
  // different names, such as t1 and then t2.
  static int count = 0;
  std::string name = prefix + std::to_string(++count);
  rt.add_screen({name, std::move(objects)});
  rt.goto_screen(name);
  return name;
}

std::vector<nlohmann::json> instances_of(const nlohmann::json& state, const std::string& kind) {
  std::vector<nlohmann::json> out;
  for (const auto& i : state["instances"])
    if (i["kind"] == kind) out.push_back(i);
  return out;
}

void RecordedGame::start(SimOptions options) {
  options.data_dir = data.path();
  options.asset_dir = ZV_ASSET_DIR;
  auto recorder = std::make_unique<RecordingHttp>();
  // Sim owns the recorder through its options, so http is valid only while that Sim lives, and a
  // second start() replaces both. The data folder is kept, so files written by the earlier game
  // remain.
  http = recorder.get();
  options.http = std::move(recorder);
  sent.clear();
  sim = std::make_unique<Sim>(std::move(options));
  if (!sim->ok()) throw std::runtime_error(sim->error());
}

void RecordedGame::step(int frames) {
  sim->step(frames);
  keep_sent();
}

void RecordedGame::keep_sent() {
  // Appended, so sent gathers the requests of every step() since start().
  for (auto& s : http->take_sent()) sent.push_back(std::move(s));
}

nlohmann::json RecordedGame::object(const std::string& kind) {
  auto found = instances_of(state(), kind);
  // With no match found[0] would not exist, and with several it would be an arbitrary pick.
  if (found.size() != 1) throw std::runtime_error("expected one " + kind + " on " + rt().screen());
  return found[0];
}

LevelFile shipped_level(int n) {
  LevelParse parsed = load_level_file(std::string(ZV_ASSET_DIR) + "/levels/" + level_file_name(n));
  if (!parsed.level) throw std::runtime_error(parsed.error);
  return *parsed.level;
}

}  // namespace zv::testing
