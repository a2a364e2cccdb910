#pragma once
// The driver's services: audio that models each sound's real length in
// frames, recording wrappers for audio and HTTP that note what the game asked
// and hand it on, dialogs that only record what was asked (the driver script
// answers), and a device with an optional id and a fixed seed.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/catalogue.h"
#include "platform/services.h"

namespace zv {

// Plays nothing, but a sound lasts as long as its file would.
class HeadlessAudio : public Audio {
 public:
  explicit HeadlessAudio(std::vector<SoundInfo> sounds) : sounds_(std::move(sounds)) {}
  void play(int sound, bool loop) override;
  bool is_playing(int sound) const override;
  void stop(int sound) override;
  void stop_all() override;
  void advance(double seconds) override;

 private:
  struct Voice {
    int sound;
    bool loop;
    double left;
  };
  std::vector<SoundInfo> sounds_;
  std::vector<Voice> voices_;
};

// Notes the sounds started and stopped, by name, and hands every call on to
// the audio behind it (the headless model or a real mixer).
class RecordingAudio : public Audio {
 public:
  RecordingAudio(const std::vector<SoundInfo>& sounds, Audio& audio);
  void play(int sound, bool loop) override;
  bool is_playing(int sound) const override { return audio_.is_playing(sound); }
  void stop(int sound) override;
  void stop_all() override;
  void advance(double seconds) override { audio_.advance(seconds); }
  void set_muted(bool muted) override {
    muted_ = muted;
    audio_.set_muted(muted);
  }
  bool muted() const { return muted_; }

  std::vector<std::string> playing() const;  // names, in sound-list order
  // Names started / stopped since the last call, in order.
  std::vector<std::string> take_started();
  std::vector<std::string> take_stopped();

 private:
  Audio& audio_;
  std::vector<std::string> names_;
  std::vector<std::string> started_, stopped_;
  bool muted_ = false;
};

class RecordingHttp : public HttpClient {
 public:
  struct Sent {
    int id;
    HttpRequest request;
  };
  // With a real client behind it, requests are recorded and then sent.
  explicit RecordingHttp(HttpClient* forward = nullptr) : forward_(forward) {}
  void post(int id, const HttpRequest& request) override {
    sent_.push_back({id, request});
    if (forward_) forward_->post(id, request);
  }
  void poll(Runtime& runtime) override {
    if (forward_) forward_->poll(runtime);
  }
  std::vector<Sent> take_sent();

 private:
  HttpClient* forward_;
  std::vector<Sent> sent_;
};

class RecordingDialogs : public DialogHost {
 public:
  struct Pending {
    int id;
    DialogKind kind;
    std::string prompt;
    std::string default_text;
  };
  void ask(int id, DialogKind kind, const std::string& prompt,
           const std::string& default_text) override {
    pending_.push_back({id, kind, prompt, default_text});
  }
  const std::vector<Pending>& pending() const { return pending_; }
  void answered(int id);

 private:
  std::vector<Pending> pending_;
};

class HeadlessDevice : public Device {
 public:
  HeadlessDevice(std::optional<std::string> udid, std::optional<std::uint64_t> seed)
      : udid_(std::move(udid)), seed_(seed) {}
  std::optional<std::string> unique_id() const override { return udid_; }
  void keep_screen_awake() override { awake_ = true; }
  std::uint64_t changing_seed() override;
  // A fixed moment, so that a script plays the same puzzle of the day every
  // time: noon UTC of the driver's --date, or of kDefaultDate.
  std::int64_t utc_seconds() const override { return utc_seconds_; }
  void set_utc_seconds(std::int64_t seconds) { utc_seconds_ = seconds; }
  static constexpr std::int64_t kDefaultDate = 1798070400 + 12 * 3600;   // 2026-12-24 12:00 UTC
  bool awake() const { return awake_; }
  // Vibration, for tests: none unless set (the desktop has none); the buzzes asked for.
  bool can_vibrate() const override { return can_vibrate_; }
  void vibrate(int milliseconds) override { buzzes_.push_back(milliseconds); }
  void set_can_vibrate(bool can) { can_vibrate_ = can; }
  const std::vector<int>& buzzes() const { return buzzes_; }
  // A clipboard of its own: what the game shared or copied last.
  Handed share_text(const std::string& text) override { return copy_text(text); }
  Handed copy_text(const std::string& text) override {
    clipboard_ = text;
    return Handed::Copied;
  }
  const std::string& clipboard() const { return clipboard_; }

  // A page address set for a test makes links as the web's device does.
  void set_address(std::string address) { address_ = std::move(address); }
  std::string link_to(const std::string& fragment) const override {
    return address_.empty() ? "" : address_ + "#" + fragment;
  }
  void set_opening_fragment(std::string fragment) { opening_fragment_ = std::move(fragment); }
  std::string opening_fragment() const override { return opening_fragment_; }

 private:
  std::string address_, opening_fragment_;
  std::int64_t utc_seconds_ = kDefaultDate;
  bool can_vibrate_ = false;
  std::vector<int> buzzes_;
  std::optional<std::string> udid_;
  std::optional<std::uint64_t> seed_;
  bool awake_ = false;
  std::string clipboard_;
};

}  // namespace zv
