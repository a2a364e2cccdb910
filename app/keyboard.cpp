// The keyboard and the game controller (whose buttons the backends turn
// into keys): M mutes anywhere; Tab moves a visible focus between the
// screen's controls and Enter or Space presses the focused one, as a tap
// would; Escape presses the screen's back control. On a level in play the
// arrows and WASD slide, Backspace / U / Ctrl+Z undo, R restarts, H hints,
// P / Pause / Escape pause; while paused any key resumes. On the editor the
// arrows move the focus from cell to cell and its letters choose the tools
// (maker/editor.h). A control that has words for a screen reader is said as
// the focus comes to it.
#include "app/keyboard.h"

#include <string>
#include <vector>

#include "maker/editor.h"
#include "puzzle/completion.h"
#include "puzzle/level_actions.h"
#include "puzzle/levels.h"

namespace zv {

namespace {

// The ring around the focused control; it lives as long as its screen.
class FocusRing : public LookedUp<FocusRing> {
 public:
  void on_draw(Object& self, Canvas& canvas) override {
    Object* target = focused(self.runtime());
    if (!target) return;
    const Rect r = target->outline();
    constexpr double kMargin = 6, kLookSize = 100;
    canvas.draw_sprite(self.sprite, 0, (r.left + r.right) / 2, (r.top + r.bottom) / 2,
                       (r.right - r.left + 2 * kMargin) / kLookSize, (r.bottom - r.top + 2 * kMargin) / kLookSize);
  }
  void describe(FieldSink& out) const override { out.number("focused", target_); }

  Object* focused(const Runtime& rt) const {
    for (const auto& o : rt.objects())
      if (o->alive() && o->id() == target_) return o.get();
    return nullptr;
  }
  int target_ = 0;
};

std::vector<Object*> controls_of(const Game& game) {
  std::vector<Object*> out;
  for (const auto& o : game.runtime().objects())
    if (o->alive() && o->visible && o->has_outline() && o->kind_def().press != Press::None) out.push_back(o.get());
  return out;
}

FocusRing* ring(Runtime& rt, bool make) {
  Object* o = rt.first(kFocusKind);
  if (!o && make) o = &rt.create(kFocusKind, 0, 0);
  return o ? o->as<FocusRing>() : nullptr;
}

// A screen reader hears where the focus went: what the control says it is
// (a day of the calendar, a row of a ranking, a cell of the editor) or its
// kind's name (Object::spoken_name).
void focus_on(Runtime& rt, FocusRing& ring, const Object& control) {
  ring.target_ = control.id();
  if (std::string name = control.spoken_name(); !name.empty()) rt.say(std::move(name));
}

void move_focus(Game& game, bool backwards) {
  const std::vector<Object*> list = controls_of(game);
  if (list.empty()) return;
  FocusRing* r = ring(game.runtime(), true);
  if (!r) return;
  int at = -1;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i]->id() == r->target_) at = static_cast<int>(i);
  const int n = static_cast<int>(list.size());
  const int next = at < 0 ? (backwards ? n - 1 : 0) : (at + (backwards ? n - 1 : 1)) % n;
  focus_on(game.runtime(), *r, *list[next]);
}

// An arrow on a screen whose controls stand in a grid (the editor's cells).
bool move_focus_by_arrow(Game& game, Key key) {
  Runtime& rt = game.runtime();
  FocusRing* r = ring(rt, false);
  Object* next = editor_arrow(rt, r ? r->focused(rt) : nullptr, key);
  if (!next) return false;
  focus_on(rt, r ? *r : *ring(rt, true), *next);
  return true;
}

// A tap in the middle of the control, next frame, as the pointer would make it.
void tap(Runtime& rt, const Object& control) {
  const Rect r = control.outline();
  const double x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
  rt.post_pointer({PointerPhase::Down, x, y});
  rt.post_pointer({PointerPhase::Up, x, y});
}

void press_focused(Game& game) {
  FocusRing* r = ring(game.runtime(), false);
  if (!r) return;
  if (Object* target = r->focused(game.runtime()); target && target->visible) tap(game.runtime(), *target);
}

void press_back(Game& game) {
  for (const auto& o : game.runtime().objects())
    if (o->alive() && o->kind_def().press == Press::Back) {
      tap(game.runtime(), *o);
      return;
    }
}

// Keys that act on a level in play; false for the others.
bool level_key(Game& game, Key key, bool ctrl) {
  switch (key) {
    case Key::Left: case Key::A: slide_toward(game, Move::Left); return true;
    case Key::Right: case Key::D: slide_toward(game, Move::Right); return true;
    case Key::Up: case Key::W: slide_toward(game, Move::Up); return true;
    case Key::Down: slide_toward(game, Move::Down); return true;
    case Key::S: slide_toward(game, Move::Down); return true;
    case Key::Backspace: case Key::U: undo_slide(game); return true;
    case Key::Z:
      if (ctrl) undo_slide(game);
      return true;
    case Key::R: restart_level(game); return true;
    case Key::H: show_hint(game); return true;
    case Key::P: case Key::Pause: case Key::Escape: pause_level(game); return true;
    default: return false;
  }
}

void on_key(Game& game, const KeyEvent& e) {
  if (!e.down || game.files_unread()) return;
  Runtime& rt = game.runtime();
  const bool ctrl = rt.key_held(Key::Ctrl);
  if (e.key == Key::Ctrl || e.key == Key::Shift) return;
  // A level's own screen, or a screen that holds a level (the puzzle of the day).
  const bool on_level = game.levels().level(rt.screen_index()) != nullptr || level_controller(rt) != nullptr;
  if (on_level && (game.state().paus != 0 || game.state().level_ended)) return;  // completing: nothing acts
  if (e.key == Key::M && !ctrl) {
    game.set_muted(!game.records().muted);
    return;
  }
  if (level_paused(game)) {
    resume_level(game);
    return;
  }
  if (e.key == Key::Tab) {
    move_focus(game, rt.key_held(Key::Shift));
    return;
  }
  if (e.key == Key::Enter || e.key == Key::Space) {
    press_focused(game);
    return;
  }
  if (level_in_play(game)) {
    level_key(game, e.key, ctrl);
    return;
  }
  if (!on_level && (move_focus_by_arrow(game, e.key) || editor_key(game, e.key, ctrl))) return;
  if (e.key == Key::Escape && !on_level) press_back(game);
}

}  // namespace

std::unique_ptr<Behaviour> make_focus_ring() { return std::make_unique<FocusRing>(); }

void install_keyboard(Game& game) {
  game.runtime().set_key_listener([&game](const KeyEvent& e) { on_key(game, e); });
}

}  // namespace zv
