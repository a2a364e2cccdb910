#pragma once
// The web build's services for the runtime: Web Audio, fetch, HTML dialogs,
// the browser's persistent storage and the device (wake lock, install id,
// random seed, share sheet and clipboard), each a thin layer over backends/web/zorvanta.js. main.cpp
// makes one BrowserServices for the page's game; replies and answers arrive
// from JS through its exported functions.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/settings.h"
#include "platform/services.h"

namespace zv {

class WebAudio : public Audio {
 public:
  void play(int sound, bool loop) override;
  bool is_playing(int sound) const override;
  void stop(int sound) override;
  void stop_all() override;
  void set_muted(bool muted) override;
};

// save.ini and the install id, kept in IndexedDB (zorvanta.js reads it all
// before the game starts, and commits every write at once).
class BrowserStore : public FileStore {
 public:
  bool exists(const std::string& name) const override;
  std::optional<std::string> read(const std::string& name) const override;
  bool write_atomic(const std::string& name, const std::string& content) override;
  bool remove(const std::string& name) override;
};

// Requests go out through fetch; replies queue here until the next frame.
class WebHttp : public HttpClient {
 public:
  explicit WebHttp(double timeout_s) : timeout_s_(timeout_s) {}
  void post(int id, const HttpRequest& request) override;
  void poll(Runtime& runtime) override;
  void arrived(HttpReply reply) { replies_.push_back(std::move(reply)); }

 private:
  double timeout_s_;
  std::vector<HttpReply> replies_;
};

class WebDialogs : public DialogHost {
 public:
  void ask(int id, DialogKind kind, const std::string& prompt,
           const std::string& default_text) override;
};

class WebDevice : public Device {
 public:
  // Reads the install id from the store, making one on the first run.
  explicit WebDevice(FileStore& files);
  std::optional<std::string> unique_id() const override { return id_; }
  void keep_screen_awake() override;
  bool can_vibrate() const override;
  void vibrate(int milliseconds) override;
  std::uint64_t changing_seed() override;
  std::int64_t utc_seconds() const override;
  Handed share_text(const std::string& text) override;
  Handed copy_text(const std::string& text) override;
  std::string link_to(const std::string& fragment) const override;
  std::string opening_fragment() const override;

 private:
  std::string id_;
};

// Everything the page's game uses, wired together.
struct BrowserServices {
  explicit BrowserServices(const GameSettings& settings)
      : http(settings.transfer_timeout_s), device(files) {}
  Services services() { return {&audio, &files, nullptr, &http, &dialogs, &device}; }

  BrowserStore files;
  WebAudio audio;
  WebHttp http;
  WebDialogs dialogs;
  WebDevice device;
};

}  // namespace zv
