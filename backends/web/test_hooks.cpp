// Hooks of the web test build (never in the page players get). The browser
// test reads the page's game as the same JSON as the headless driver's
// `state` line instead of reading pixels, and runs driver scripts on a
// fresh WebGame with recording services, to hold the browser's game to the
// headless driver's frame by frame.
#include <emscripten.h>
#include <sys/stat.h>

#include <charconv>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "driver/headless_services.h"
#include "backends/common/dir_store.h"
#include "driver/state_json.h"
#include "driver/script.h"
#include "backends/web/js_api.h"
#include "backends/web/web_game.h"

namespace {

zv::WebGame* live_game = nullptr;
std::string reply_buffer;  // what the last hook returned, read at once by JS

// A game of its own, with the headless driver's services: the script
// answers dialogs and requests, the seed and install id are given, and the
// saved files live in a fresh in-memory folder.
class ScriptedGame : public zv::ScriptTarget {
 public:
  ScriptedGame(const std::string& folder, std::uint64_t seed, std::optional<std::string> udid)
      : files_(folder), device_(std::move(udid), seed), game_(std::make_unique<zv::WebGame>()) {
    sounds_ = std::make_unique<zv::HeadlessAudio>(game_->catalogue().sounds);
    audio_ = std::make_unique<zv::RecordingAudio>(game_->catalogue().sounds, *sounds_);
    zv::Services s;
    s.audio = audio_.get();
    s.files = &files_;
    s.http = &http_;
    s.dialogs = &dialogs_;
    s.device = &device_;
    game_->start(s, zv::GameSettings{});
  }
  ~ScriptedGame() override { game_.reset(); }  // the game goes before its services
  bool ok() const { return game_->ok(); }

  zv::Runtime& runtime() override { return game_->runtime(); }
  void step(int frames) override { game_->step(frames); }
  void answer(const zv::DialogAnswer& answer) override {
    dialogs_.answered(answer.id);
    runtime().post_dialog_answer(answer);
  }
  std::string state_json() override {
    return zv::state_line(game_->runtime(), game_->game().state(),
                          zv::take_recorded_state(*audio_, dialogs_, http_));
  }
  void draw() const { game_->draw(); }

 private:
  zv::DirStore files_;
  zv::HeadlessDevice device_;
  zv::RecordingHttp http_;
  zv::RecordingDialogs dialogs_;
  std::unique_ptr<zv::WebGame> game_;
  std::unique_ptr<zv::HeadlessAudio> sounds_;
  std::unique_ptr<zv::RecordingAudio> audio_;
};

}  // namespace

void zv_install_test_hooks(zv::WebGame& game) {
  live_game = &game;
  zv_js_install_test_hooks();
}

extern "C" {

// The page's game: frame, screen, fps, the game state record, instances
// (with bbox), the last frame's texts and the sounds playing.
EMSCRIPTEN_KEEPALIVE const char* zv_web_state_json() {
  if (!live_game) return "null";
  zv::Runtime& rt = live_game->runtime();
  zv::ServiceState services;
  const auto& sounds = rt.catalogue().sounds;
  for (std::size_t i = 0; i < sounds.size(); ++i)
    if (rt.audio().is_playing(static_cast<int>(i))) services.playing.push_back(sounds[i].name);
  reply_buffer = zv::state_line(rt, live_game->game().state(), services);
  return reply_buffer.c_str();
}

// Runs a driver script on a fresh game seeded with `seed` (udid "" = none)
// and returns {"status": 0|2, "out": the output lines, "err": the error}.
EMSCRIPTEN_KEEPALIVE const char* zv_web_script(const char* script, double seed, const char* udid) {
  static int runs = 0;
  const std::string folder = "/tmp/zorvanta-script-" + std::to_string(++runs);
  mkdir(folder.c_str(), 0700);
  std::optional<std::string> id;
  if (udid && *udid) id = udid;
  nlohmann::json result;
  {
    ScriptedGame target(folder, static_cast<std::uint64_t>(seed), id);
    if (!target.ok()) {
      result = {{"status", 1}, {"out", ""}, {"err", "the game's content did not load"}};
    } else {
      zv::ScriptRunner runner(target);
      std::istringstream in(script ? script : "");
      std::ostringstream out, err;
      const int status = runner.run_script(in, out, err);
      target.draw();
      result = {{"status", status}, {"out", out.str()}, {"err", err.str()}};
    }
  }
  reply_buffer = result.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return reply_buffer.c_str();
}

// How the module writes `value` (std::to_chars, as save.ini holds it) and
// reads `text` (std::from_chars): "<written> <read or error> <characters read>".
EMSCRIPTEN_KEEPALIVE const char* zv_web_number_text(double value, const char* text) {
  char buf[400];
  const auto written = std::to_chars(buf, buf + sizeof buf, value);
  double read = 0;
  const std::string t = text ? text : "";
  const auto r = std::from_chars(t.data(), t.data() + t.size(), read);
  reply_buffer = std::string(buf, written.ptr) + ' ';
  if (r.ec == std::errc::invalid_argument) reply_buffer += "invalid";
  else if (r.ec == std::errc::result_out_of_range) reply_buffer += "out_of_range";
  else {
    const auto again = std::to_chars(buf, buf + sizeof buf, read);
    reply_buffer += std::string(buf, again.ptr);
  }
  reply_buffer += ' ' + std::to_string(r.ptr - t.data());
  return reply_buffer.c_str();
}

}  // extern "C"
