#pragma once
// The headless game: the runtime, the game and recording services, driven by
// the script language of zorvanta-sim (driver/script.h). Tests use
// it directly; main.cpp wraps it in the command-line driver.

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "app/host.h"
#include "backends/common/dir_store.h"
#include "driver/headless_services.h"
#include "platform/runtime.h"
#include "driver/script.h"

namespace zv {

struct SimOptions {
  std::string data_dir;   // folder of save.ini (must exist)
  std::string asset_dir;  // the game's assets
  std::optional<std::uint64_t> seed;
  std::optional<std::string> udid;
  std::optional<std::int64_t> utc_seconds;   // the device's clock; default HeadlessDevice::kDefaultDate
  GameSettings settings;
  // A real HTTP client (e.g. for --service); null: requests are recorded and
  // answered by `reply` lines.
  std::unique_ptr<HttpClient> http;
  // With a real client: waits for its replies (the script's `sync`).
  std::function<void(Runtime&)> wait_for_replies;
};

class Sim : public ScriptTarget {
 public:
  explicit Sim(SimOptions options);
  ~Sim() override;

  // False when the game's content failed to load (see error()).
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }

  // Runs one script line. Output (state, call results) goes to `out`; on a
  // bad line returns false with the reason in *what.
  bool run_line(const std::string& line, std::ostream& out, std::string* what);
  // Runs a whole script; returns the driver's exit status (0, or 2 on a bad line).
  int run_script(std::istream& in, std::ostream& out, std::ostream& err);

  void step(int frames) override;
  std::string state_json() override;
  // A script's answer also closes the recorded dialog.
  void answer(const DialogAnswer& answer) override;
  void sync() override;

  Runtime& runtime() override { return host_.runtime(); }
  Game& game() { return host_.game(); }
  App& app() { return host_.app(); }
  RecordingAudio& audio() { return *audio_; }
  RecordingDialogs& dialogs() { return dialogs_; }
  HeadlessDevice& device() { return device_; }
  DirStore& files() { return files_; }

 private:
  SimOptions options_;
  DirStore files_;
  DirAssets assets_;
  std::unique_ptr<HeadlessAudio> sounds_;
  std::unique_ptr<RecordingAudio> audio_;
  RecordingHttp recorder_;
  RecordingDialogs dialogs_;
  HeadlessDevice device_;
  Host host_;  // last but the script: the game goes before the services it uses
  bool ok_ = false;
  std::string error_;
  ScriptRunner script_{*this};
};

}  // namespace zv
