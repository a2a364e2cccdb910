#pragma once
// The desktop game's smaller services: the device (install id, screen saver,
// seed, clipboard), an HTTP client for builds without one that fails every request,
// and the data folder. Built by Desktop (desktop.h).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/services.h"

namespace zv::sdl {

class DesktopDevice : public Device {
 public:
  DesktopDevice(std::optional<std::string> id, std::optional<std::uint64_t> seed)
      : id_(std::move(id)), seed_(seed) {}
  std::optional<std::string> unique_id() const override { return id_; }
  void keep_screen_awake() override;
  std::uint64_t changing_seed() override;
  std::int64_t utc_seconds() const override;
  // The system clipboard (SDL's), for the share line and the transfer code.
  Handed copy_text(const std::string& text) override;

 private:
  std::optional<std::string> id_;
  std::optional<std::uint64_t> seed_;
};

// Answers every request, at the next frame, with a failed reply.
class FailingHttp : public HttpClient {
 public:
  void post(int id, const HttpRequest&) override { waiting_.push_back(id); }
  void poll(Runtime& runtime) override;

 private:
  std::vector<int> waiting_;
};

// $XDG_DATA_HOME/zorvanta, by default ~/.local/share/zorvanta; without HOME
// the home folder comes from the user database. "" when there is no home.
std::string data_folder_path();
// data_folder_path(), made when missing.
std::string default_data_folder();
// True when files can be made in `folder` (an existing, writable folder).
bool folder_writable(const std::string& folder);

}  // namespace zv::sdl
