/*
 * Builds the headless game from its options and passes script lines, steps and answers on to it.
 * The constructor checks the loaded content first, then makes the audio services that need its
 * sound list, and starts the host last. A failure at either stage leaves ok() false with the
 * reason in error().
 */
#include "backends/headless/sim.h"

#include "driver/state_json.h"

namespace zv {

Sim::Sim(SimOptions options)
    : options_(std::move(options)),
      files_(options_.data_dir),
      assets_(options_.asset_dir),
      device_(options_.udid, options_.seed),
      host_(assets_) {
  files_.remove_stale_temporaries();
  if (options_.utc_seconds) device_.set_utc_seconds(*options_.utc_seconds);
  if (!host_.ok()) {
    // Returning here leaves audio_ null, so audio() and state_json() must not be called after this
    // failure.
    error_ = host_.error();
    return;
  }
  sounds_ = std::make_unique<HeadlessAudio>(host_.catalogue().sounds);
  audio_ = std::make_unique<RecordingAudio>(host_.catalogue().sounds, *sounds_);
  // The client stays owned by options_, the first member, so it outlives the recorder.
  recorder_ = RecordingHttp(options_.http.get());
  Services services;
  services.audio = audio_.get();
  services.files = &files_;
  services.http = &recorder_;
  services.dialogs = &dialogs_;
  services.device = &device_;
  ok_ = host_.start(services, options_.settings);
  if (!ok_) error_ = host_.error();
}

Sim::~Sim() = default;

void Sim::step(int frames) { host_.step(frames); }

std::string Sim::state_json() {
  return state_line(host_.runtime(), host_.game().state(), take_recorded_state(*audio_, dialogs_, recorder_));
}

void Sim::sync() {
  if (options_.wait_for_replies) options_.wait_for_replies(host_.runtime());
}

void Sim::answer(const DialogAnswer& answer) {
  dialogs_.answered(answer.id);
  host_.runtime().post_dialog_answer(answer);
}

bool Sim::run_line(const std::string& line, std::ostream& out, std::string* what) {
  return script_.run_line(line, out, what);
}

int Sim::run_script(std::istream& in, std::ostream& out, std::ostream& err) {
  return script_.run_script(in, out, err);
}

}  // namespace zv
