/*
 * Merges the left mouse button and one finger into a single pointer. handle() lets translate()
 * turn an SDL event into pointer changes and keeps the position of the last one, which release()
 * needs for its Up. Whichever source presses first holds the pointer until it lets go.
 */
#include "backends/sdl/pointer_input.h"

namespace zv::sdl {

namespace {

PointerEvent at(PointerPhase phase, Point p) { return {phase, p.x, p.y}; }

}  // namespace

// The real release may still arrive later; with both states cleared, translate() then swallows it,
// so no second Up follows.
void PointerInput::release(std::vector<PointerEvent>* out) {
  if (!down()) return;
  mouse_down_ = false;
  finger_.reset();
  out->push_back(at(PointerPhase::Up, last_));
}

bool PointerInput::handle(const SDL_Event& e, const ScreenMapping& map, std::vector<PointerEvent>* out) {
  const std::size_t before = out->size();
  const bool used = translate(e, map, out);
  // An event can be used without adding anything, and last_ must then stay as it was.
  if (out->size() > before) last_ = {out->back().x, out->back().y};
  return used;
}

bool PointerInput::translate(const SDL_Event& e, const ScreenMapping& map, std::vector<PointerEvent>* out) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Touches arrive as finger events too; their mouse copies are dropped.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      const bool press = e.type == SDL_MOUSEBUTTONDOWN;
      // Drops a repeated press, and a release whose press was never taken.
      if (finger_ || press == mouse_down_) return true;
      mouse_down_ = press;
      out->push_back(at(press ? PointerPhase::Down : PointerPhase::Up, map.window_to_screen(e.button.x, e.button.y)));
      return true;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
      if (finger_) return true;
      out->push_back(at(PointerPhase::Move, map.window_to_screen(e.motion.x, e.motion.y)));
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return false;
      // SDL gives finger positions as fractions of the window: 0.5 in a window 800 wide is 400.
      const Size window = map.window();
      const Point p = map.window_to_screen(e.tfinger.x * window.w, e.tfinger.y * window.h);
      if (e.type == SDL_FINGERDOWN) {
        if (down()) return true;  // only the first finger counts
        finger_ = e.tfinger.fingerId;
        out->push_back(at(PointerPhase::Down, p));
      } else if (finger_ && *finger_ == e.tfinger.fingerId) {
        // Forgetting the finger lets the next one to touch become the pointer.
        if (e.type == SDL_FINGERUP) finger_.reset();
        out->push_back(at(e.type == SDL_FINGERUP ? PointerPhase::Up : PointerPhase::Move, p));
      }
      return true;
    }
    default:
      return false;
  }
}

}  // namespace zv::sdl
