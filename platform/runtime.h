#pragma once
// The game runtime: screens of placed objects, object kinds with event
// handlers, frame timers, pointer input, drawing by depth and the frame loop.
// Game code registers kinds and screens and acts through Runtime; a backend
// owns main(), posts input and answers, calls run_frame() at the simulation
// rate and renders draw_list(). The frame contract is docs/runtime.md.

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/catalogue.h"
#include "platform/draw.h"
#include "platform/ini.h"
#include "platform/keys.h"
#include "platform/services.h"

namespace zv {

// Values that differ by less than this count as equal (accumulated rounding).
constexpr double kEpsilon = 1e-9;
inline bool nearly_equal(double a, double b) { return std::fabs(a - b) <= kEpsilon; }
inline bool nearly_zero_or_less(double a) { return a <= kEpsilon; }

constexpr int kTimerCount = 12;
constexpr double kDefaultFps = 60;

class Object;
class Runtime;
class Canvas;

// Receives the kind's own fields for the headless `state` output.
class FieldSink {
 public:
  virtual ~FieldSink() = default;
  virtual void number(const std::string& name, double value) = 0;
  virtual void text(const std::string& name, const std::string& value) = 0;
};

// One behaviour per kind. Every handler has an empty default; on_draw's
// default draws the object's own look.
class Behaviour {
 public:
  virtual ~Behaviour() = default;
  virtual void on_create(Object&) {}
  virtual void on_step(Object&) {}
  virtual void on_timer(Object&, int /*timer*/) {}
  virtual void on_pointer_held(Object&) {}
  virtual void on_pointer_pressed(Object&) {}
  virtual void on_pointer_released(Object&) {}
  virtual void on_released_anywhere(Object&) {}
  virtual void on_animation_end(Object&) {}
  virtual void on_http_reply(Object&, const HttpReply&) {}
  virtual void on_dialog_answer(Object&, const DialogAnswer&) {}
  virtual void on_draw(Object& self, Canvas& canvas);
  virtual void describe(FieldSink&) const {}
  // What a screen reader says when the keyboard focus comes to the object,
  // where it says more than its kind's name (Object::spoken_name); "" for
  // the kind's name (assets/control_names.txt), if it has one.
  virtual std::string focus_words() const { return {}; }
  // While the runtime holds the simulation only objects that answer true
  // get pointer events and per-frame updates (a pause panel).
  virtual bool acts_while_held() const { return false; }

 protected:
  friend class Object;
  // The behaviour as the type `type` names (see LookedUp), or null.
  virtual const void* as_type(const void* /*type*/) const { return nullptr; }
};

// A behaviour that other objects find by its type (Object::as) derives from
// LookedUp<Itself, Base> rather than from Base. It names its type itself, so
// the web build can leave out the language's run-time type information;
// kinds derived from it are found as it too.
template <class Self, class Base = Behaviour>
class LookedUp : public Base {
 public:
  using Base::Base;
  using looked_up_type = Self;
  static const void* type() {
    static char tag;  // its address names the type (never merged, not being constant)
    return &tag;
  }

 protected:
  const void* as_type(const void* wanted) const override {
    return wanted == type() ? static_cast<const Self*>(this) : Base::as_type(wanted);
  }
};

// What a kind is to the keyboard: nothing, a control the player presses
// (the keyboard focus goes round them; Enter presses one as a tap would), or
// the screen's back control (Escape presses it).
enum class Press { None, Control, Back };

// What a screen reader calls an object of a kind showing `look` ("" for any
// look): the words for each frame of it (a switch shows its state by frame),
// the last for the frames beyond.
struct SpokenName {
  std::string look;
  std::vector<std::string> by_frame;
};

// Makes a kind's behaviour: a callable taking nothing. A small one that
// copies as plain bytes (a lambda holding pointers and numbers, as the kind
// tables' do) is kept inline, so that building and moving the table runs no
// code of its own per kind (which the phone would compile at start-up);
// any other is kept on the heap, shared by copies.
class BehaviourMaker {
 public:
  BehaviourMaker() = default;
  BehaviourMaker(std::nullptr_t) {}  // a plain object
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, BehaviourMaker> &&
                                              !std::is_same_v<std::decay_t<F>, std::nullptr_t>>>
  BehaviourMaker(F f) {  // NOLINT(google-explicit-constructor): the kind tables give lambdas
    if constexpr (std::is_trivially_copyable_v<F> && sizeof(F) <= sizeof(inline_) &&
                  alignof(F) <= alignof(Inline)) {
      ::new (static_cast<void*>(&inline_)) F(f);
      call_ = [](const BehaviourMaker& m) -> std::unique_ptr<Behaviour> {
        return (*std::launder(reinterpret_cast<const F*>(&m.inline_)))();
      };
    } else {
      held_ = std::make_shared<const F>(std::move(f));
      call_ = [](const BehaviourMaker& m) -> std::unique_ptr<Behaviour> {
        return (*static_cast<const F*>(m.held_.get()))();
      };
    }
  }
  explicit operator bool() const { return call_ != nullptr; }
  std::unique_ptr<Behaviour> operator()() const { return call_(*this); }

 private:
  struct Inline {
    void* words[3];
  };
  std::unique_ptr<Behaviour> (*call_)(const BehaviourMaker&) = nullptr;
  alignas(Inline) unsigned char inline_[sizeof(Inline)] = {};
  std::shared_ptr<const void> held_;
};

// One row of the kind table: everything the game says about a kind.
struct KindDef {
  std::string name;
  std::string sprite;  // default look; "" for none
  double depth = 0;
  bool visible = true;
  BehaviourMaker make;  // null: a plain object
  Press press = Press::None;
  std::vector<SpokenName> spoken{};  // a control's name, said as the keyboard's focus comes to it
  // What the kind's behaviours share (a folder's state its makers point
  // to), kept as long as the kind.
  std::shared_ptr<void> shared{};
};

struct Placement {
  std::string kind;
  double x = 0, y = 0;
  std::string sprite;  // replaces the kind's default look when set
};

struct ScreenLayout {
  std::string name;
  std::vector<Placement> objects;  // created in this order
  std::string title{};  // what a screen reader says as the screen opens
};

class Object {
 public:
  // Position and look; handlers change these freely.
  double x = 0, y = 0;
  double depth = 0;
  std::string sprite;
  double image_index = 0;
  double image_speed = 1;
  double xscale = 1, yscale = 1;
  double alpha = 1;
  double angle = 0;  // degrees, counter-clockwise
  bool visible = true;

  int id() const { return id_; }
  const std::string& kind() const { return kind_->name; }
  const KindDef& kind_def() const { return *kind_; }
  Runtime& runtime() const { return *runtime_; }
  bool alive() const { return alive_; }
  Behaviour* behaviour() const { return behaviour_.get(); }
  // The behaviour as B (a LookedUp type, or one derived from it), or null.
  template <class B> B* as() const {
    static_assert(std::is_same_v<typename B::looked_up_type, B>, "Object::as<B> needs B to derive from LookedUp<B>");
    const void* found = behaviour_ ? behaviour_->as_type(B::type()) : nullptr;
    return static_cast<B*>(const_cast<void*>(found));
  }

  // Frame timers: N >= 1 fires N frames from now; N < 1 stops the timer.
  void set_timer(int timer, int frames);
  // Sets the look: first frame, normal speed.
  void set_sprite(const std::string& name);

  // What a screen reader calls the object as it shows now, as the keyboard's
  // focus comes to it: its behaviour's focus_words(), else its kind's spoken
  // names; "" for none.
  std::string spoken_name() const;

  // The collision outline at the current position (empty when no look).
  bool has_outline() const;
  Rect outline(double dx = 0, double dy = 0) const;

 private:
  friend class Runtime;
  int id_ = 0;
  const KindDef* kind_ = nullptr;
  Runtime* runtime_ = nullptr;
  std::unique_ptr<Behaviour> behaviour_;
  std::array<std::int64_t, kTimerCount> timers_{};  // firing frame, -1 = off
  bool alive_ = true;
};

// Draws for the current frame; the shared drawing settings live in it.
class Canvas {
 public:
  void set_color(std::uint32_t rgb) { settings_.color = rgb; }
  void set_font(const std::string& font) { settings_.font = font; }
  void set_halign(HAlign align) { settings_.halign = align; }
  const DrawSettings& settings() const { return settings_; }

  void draw_self(const Object& object);
  void draw_sprite(const std::string& sprite, int frame, double x, double y, double xscale = 1,
                   double yscale = 1, double angle = 0, double alpha = 1);
  void draw_text(double x, double y, const std::string& text);

 private:
  friend class Runtime;
  DrawSettings settings_;
  DrawList* out_ = nullptr;
};

enum class PointerPhase { Down, Move, Up };
struct PointerEvent {
  PointerPhase phase = PointerPhase::Move;
  double x = 0, y = 0;
};

class Runtime {
 public:
  Runtime(Services services, Catalogue catalogue);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // --- set-up, by the game ---
  void add_kind(KindDef kind);
  // Screens in screen order: the index of a screen is its place in this list.
  void add_screen(ScreenLayout screen);
  bool has_kind(std::string_view name) const;
  bool has_screen(std::string_view name) const;
  // Starts a screen at once (frame 0 of that screen).
  void start(const std::string& screen);

  // --- the frame loop, by the backend ---
  void run_frame();
  void post_pointer(const PointerEvent& event) { pointer_queue_.push_back(event); }
  void post_key(const KeyEvent& event) { key_queue_.push_back(event); }
  // Posts the release of the pointer and of every key that are down once
  // the queued input is in: the backend lost them, and their releases may
  // never come.
  void let_go();
  void post_http_reply(HttpReply reply);
  void post_dialog_answer(DialogAnswer answer);
  const DrawList& draw_list() const { return draw_list_; }

  // --- for objects ---
  Object& create(const std::string& kind, double x, double y);
  void destroy(Object& object);
  // Acts on every live object of a kind, in creation order.
  void each(std::string_view kind, const std::function<void(Object&)>& fn);
  std::vector<Object*> all(std::string_view kind) const;
  Object* first(std::string_view kind) const;
  // True when the object's outline, moved by (dx, dy), overlaps the outline
  // of any live object of `kind` (other than itself).
  bool overlaps(const Object& object, double dx, double dy, std::string_view kind) const;
  // Opens a screen at the end of the current frame.
  void goto_screen(const std::string& name);

  // Keys: the game's one listener hears every key change in phase c, after
  // the pointer events; key_held tells which keys are down at that moment.
  void set_key_listener(std::function<void(const KeyEvent&)> listener) { key_listener_ = std::move(listener); }
  bool key_held(Key key) const;
  const std::vector<Key>& keys_held() const { return keys_held_; }
  // The game's reply listener hears every HTTP reply in phase a, before the
  // objects do, whatever screen is on: for what must hear its answers on
  // every screen (the queue of daily plays).
  void set_reply_listener(std::function<void(const HttpReply&)> listener) { reply_listener_ = std::move(listener); }
  // Holds the simulation from the next frame on (or lets it go): timers,
  // updates, animation and answers wait; drawing, keys and the objects that
  // act while held go on. A new screen starts unheld.
  void hold(bool on) { hold_next_ = on; }
  bool held() const { return held_; }
  bool hold_requested() const { return hold_next_; }

  const std::string& screen() const { return screen_; }
  // The current screen's title ("" before any screen).
  const std::string& screen_title() const;
  // What a screen reader should say about what shows now: the screen's
  // title from its start, or what the game said since. Backends with a
  // screen reader speak it whenever it changes.
  const std::string& spoken() const { return spoken_; }
  void say(std::string words) {
    spoken_ = std::move(words);
    ++times_said_;
  }
  // spoken() as it stood when draw_list() was drawn (phase f), what shows on
  // screen, with the number of the saying: the same words said again (a
  // screen named as the control that led to it) are a new line. A screen
  // opened in a frame is drawn in the next one, so its title comes here a
  // frame after spoken() has it.
  struct SpokenLine {
    std::string words;
    std::int64_t number = 0;
  };
  const SpokenLine& spoken_shown() const { return spoken_shown_; }
  int screen_index() const;
  int screen_index_of(std::string_view name) const;
  std::int64_t frame() const { return frame_; }
  double fps() const { return fps_; }
  void set_fps(double fps) { fps_ = fps; }

  // The one random source: whole numbers in [lo, hi], both inclusive.
  void seed(std::uint64_t seed);
  int random_int(int lo, int hi);

  Canvas& canvas() { return canvas_; }
  const Catalogue& catalogue() const { return catalogue_; }

  // Services.
  Audio& audio() { return *services_.audio; }
  void play_sound(std::string_view name, bool loop = false);
  bool sound_playing(std::string_view name) const;
  void stop_sound(int number);
  IniFile& ini() { return ini_; }
  const FileStore* files() const { return services_.files; }
  const AssetSource& assets() const { return *services_.assets; }
  Device& device() { return *services_.device; }
  // Asynchronous requests: each returns its request id at once.
  int http_post(const std::string& url, const std::string& body, const std::string& content_type);
  int ask_text(const std::string& prompt, const std::string& default_text);
  int ask_yes_no(const std::string& question);
  int last_dialog_id() const { return last_dialog_id_; }
  // A dialog was asked and its answer has not come yet.
  bool dialog_open() const { return !dialogs_open_.empty(); }
  int last_http_id() const { return last_http_id_; }

  const std::vector<std::unique_ptr<Object>>& objects() const { return objects_; }
  const std::vector<ScreenLayout>& screens() const { return screens_; }

 private:
  friend class Object;
  void start_screen(const std::string& name);
  std::vector<Object*> snapshot() const;
  void pointer_phase();
  void key_phase();
  bool acts(const Object& object) const;
  void animation_phase();
  void draw_phase();
  void compact();
  bool over(const Object& object, double px, double py) const;

  Services services_;
  Catalogue catalogue_;
  IniFile ini_;
  std::unordered_map<std::string, KindDef> kinds_;
  std::vector<ScreenLayout> screens_;
  std::vector<std::unique_ptr<Object>> objects_;
  std::string screen_;
  std::string spoken_;
  std::int64_t times_said_ = 0;
  SpokenLine spoken_shown_;
  std::string pending_screen_;
  std::int64_t frame_ = 0;
  double fps_ = kDefaultFps;
  int next_object_id_ = 100000;
  int next_request_id_ = 1;
  int last_dialog_id_ = 0;
  int last_http_id_ = 0;
  std::mt19937_64 random_;
  std::vector<PointerEvent> pointer_queue_;
  std::vector<KeyEvent> key_queue_;
  std::vector<Key> keys_held_;
  std::function<void(const KeyEvent&)> key_listener_;
  std::function<void(const HttpReply&)> reply_listener_;
  bool held_ = false, hold_next_ = false;
  bool pointer_down_ = false;
  double pointer_x_ = 0, pointer_y_ = 0;
  std::vector<HttpReply> http_replies_;
  std::vector<DialogAnswer> dialog_answers_;
  std::vector<int> dialogs_open_;  // asked, not answered
  Canvas canvas_;
  DrawList draw_list_;
};

}  // namespace zv
