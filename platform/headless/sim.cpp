/*
 * Puts a Runtime and a Game on top of headless services and drives them frame by frame, by direct
 * calls or by script lines. The constructor returns at the first thing that fails to load and sets
 * ok_ only at its end. step() needs the Runtime, which exists only once the catalogue has loaded.
 */
#include "platform/headless/sim.h"

#include "platform/headless/state_json.h"

namespace zv {

Sim::Sim(SimOptions options)
    : options_(std::move(options)),
      files_(options_.data_dir),
      assets_(options_.asset_dir),
      device_(options_.udid, options_.seed) {
  if (options_.utc_seconds) device_.set_utc_seconds(*options_.utc_seconds);
  auto catalogue = load_catalogue(assets_, &error_);
  if (!catalogue) return;
  // Reads the sounds before the catalogue is moved into the Runtime.
  audio_ = std::make_unique<HeadlessAudio>(catalogue->sounds);
  Services services;
  services.audio = audio_.get();
  services.files = &files_;
  services.assets = &assets_;
  recorder_ = RecordingHttp(options_.http.get());
  services.http = &recorder_;
  services.dialogs = &dialogs_;
  services.device = &device_;
  runtime_ = std::make_unique<Runtime>(services, std::move(*catalogue));
  game_ = std::make_unique<Game>(*runtime_, options_.settings);
  if (!game_->load(&error_)) return;
  game_->start();
  ok_ = true;
}

Sim::~Sim() = default;

void Sim::step(int frames) {
  for (int i = 0; i < frames; ++i) runtime_->run_frame();
}

std::string Sim::state_json() {
  return state_line(*runtime_, game_->state(), take_recorded_state(*audio_, dialogs_, recorder_));
}

void Sim::sync() {
  if (options_.wait_for_replies) options_.wait_for_replies(*runtime_);
}

// Strikes the dialog off first, then queues the answer for the next frame that is not held.
void Sim::answer(const DialogAnswer& answer) {
  dialogs_.answered(answer.id);
  runtime_->post_dialog_answer(answer);
}

bool Sim::run_line(const std::string& line, std::ostream& out, std::string* what) {
  return script_.run_line(line, out, what);
}

int Sim::run_script(std::istream& in, std::ostream& out, std::ostream& err) {
  return script_.run_script(in, out, err);
}

}  // namespace zv
