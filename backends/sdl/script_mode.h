#pragma once
// The desktop game's test mode: a driver script (driver/script.h)
// played against the real window, frames stepped as fast as they go, with
// PNG screenshots of chosen frames. Pointer lines become SDL mouse events in
// window coordinates, pushed through the game's own event path (letterbox
// included); `answer` lines type into the shown dialog with SDL key and text
// events. HTTP requests are recorded and answered by `reply` lines.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "driver/headless_services.h"
#include "driver/script.h"
#include "backends/sdl/desktop.h"

namespace zv::sdl {

struct Screenshot {
  std::int64_t frame = 0;
  std::string path;
};

// Parses FRAME:PATH.
bool parse_screenshot(const std::string& text, Screenshot* out);

class DesktopScript : public ScriptTarget {
 public:
  // `requests` is the recording HTTP client the desktop was built with.
  DesktopScript(Desktop& desktop, RecordingHttp& requests, std::vector<Screenshot> shots);

  Runtime& runtime() override { return desktop_.runtime(); }
  void step(int frames) override;
  std::string state_json() override;
  void pointer(const PointerEvent& event) override;
  void key(const KeyEvent& event) override;
  void answer(const DialogAnswer& answer) override;

  // Runs the script; 0, 2 on a bad line, 1 when the window went or a
  // screenshot could not be taken.
  int run(std::istream& in, std::ostream& out, std::ostream& err);

 private:
  void frame_done();
  void push(SDL_Event event);

  Desktop& desktop_;
  RecordingHttp& requests_;
  std::vector<Screenshot> shots_;
  std::vector<std::string> failures_;
  bool closed_ = false;
};

}  // namespace zv::sdl
