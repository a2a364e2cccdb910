#pragma once
// The one pointer of the game from SDL's mouse and touch events: the left
// mouse button or the first finger, in screen units through the letterbox.
// The desktop game feeds it every event; tests feed it made-up events.

#include <SDL.h>

#include <optional>
#include <vector>

#include "platform/runtime.h"
#include "backends/sdl/letterbox.h"

namespace zv::sdl {

class PointerInput {
 public:
  // Appends the pointer changes that `event` makes to *out; false when the
  // event is not pointer input.
  bool handle(const SDL_Event& event, const ScreenMapping& mapping, std::vector<PointerEvent>* out);
  bool down() const { return mouse_down_ || finger_.has_value(); }
  // Lets go of a held pointer where it last was (the window lost the focus
  // and may never hear of the release).
  void release(std::vector<PointerEvent>* out);

 private:
  bool translate(const SDL_Event& event, const ScreenMapping& mapping, std::vector<PointerEvent>* out);
  bool mouse_down_ = false;
  Point last_;
  std::optional<SDL_FingerID> finger_;
};

}  // namespace zv::sdl
