// The frame loop and object model; docs/runtime.md is the contract kept here.
#include "platform/runtime.h"

#include <algorithm>

namespace zv {

const char* halign_name(HAlign align) {
  switch (align) {
    case HAlign::Left: return "left";
    case HAlign::Center: return "center";
    case HAlign::Right: return "right";
  }
  return "left";
}

void Behaviour::on_draw(Object& self, Canvas& canvas) { canvas.draw_self(self); }

// --- Object ---

void Object::set_timer(int timer, int frames) {
  if (timer < 0 || timer >= kTimerCount) return;
  // Stores the frame number at which the timer falls due: 5 set in frame 100 gives 105. The wait
  // is at least 1, so a timer is not due in the frame that sets it; anything less turns it off,
  // stored as -1.
  timers_[timer] = frames >= 1 ? runtime_->frame() + frames : -1;
}

void Object::set_sprite(const std::string& name) {
  sprite = name;
  image_index = 0;
  image_speed = 1;
}

// The behaviour's own words win. Otherwise the kind's entry whose look is the current sprite is
// used, wherever it stands in the list, and an entry with an empty look serves when none matches.
std::string Object::spoken_name() const {
  if (behaviour_)
    if (std::string words = behaviour_->focus_words(); !words.empty()) return words;
  const SpokenName* name = nullptr;
  for (const SpokenName& n : kind_->spoken)
    if (n.look == sprite || (n.look.empty() && !name)) name = &n;
  if (!name || name->by_frame.empty()) return {};
  const std::size_t last = name->by_frame.size() - 1;
  const double frame = std::max(0.0, std::floor(image_index));
  return name->by_frame[frame < static_cast<double>(last) ? static_cast<std::size_t>(frame) : last];
}

bool Object::has_outline() const {
  const SpriteInfo* info = runtime_->catalogue().sprite(sprite);
  return info && info->bbox.right > info->bbox.left && info->bbox.bottom > info->bbox.top;
}

Rect Object::outline(double dx, double dy) const {
  const SpriteInfo* info = runtime_->catalogue().sprite(sprite);
  if (!info) return Rect{x + dx, y + dy, x + dx, y + dy};
  // The origin lies on x, y and the box is scaled around it. A negative scale swaps the sides, so
  // min and max restore the order: box 0 to 10, origin 2, xscale -1 and x 100 give 102 and 92,
  // returned as 92 to 102.
  double l = x + dx + (info->bbox.left - info->origin_x) * xscale;
  double r = x + dx + (info->bbox.right - info->origin_x) * xscale;
  double t = y + dy + (info->bbox.top - info->origin_y) * yscale;
  double b = y + dy + (info->bbox.bottom - info->origin_y) * yscale;
  return Rect{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

// --- Canvas ---

void Canvas::draw_self(const Object& o) {
  if (o.sprite.empty()) return;
  // kEpsilon keeps an index a hair under a whole number, as adding up fractions can leave it, from
  // showing the frame before.
  draw_sprite(o.sprite, static_cast<int>(std::floor(o.image_index + kEpsilon)), o.x, o.y, o.xscale,
              o.yscale, o.angle, o.alpha);
}

void Canvas::draw_sprite(const std::string& sprite, int frame, double x, double y, double xscale,
                         double yscale, double angle, double alpha) {
  // Drawing outside draw_phase(), which sets out_ for its own length, records nothing.
  if (out_) out_->push_back(SpriteCommand{sprite, frame, x, y, xscale, yscale, angle, alpha});
}

void Canvas::draw_text(double x, double y, const std::string& text) {
  if (out_) out_->push_back(TextCommand{text, x, y, settings_.font, settings_.halign, settings_.color});
}

// --- Runtime ---

Runtime::Runtime(Services services, Catalogue catalogue)
    : services_(services), catalogue_(std::move(catalogue)), ini_(services.files) {}

Runtime::~Runtime() = default;

void Runtime::add_kind(KindDef kind) {
  std::string name = kind.name;
  kinds_[name] = std::move(kind);
}

void Runtime::add_screen(ScreenLayout screen) { screens_.push_back(std::move(screen)); }

bool Runtime::has_kind(std::string_view name) const { return kinds_.count(std::string(name)) > 0; }

bool Runtime::has_screen(std::string_view name) const { return screen_index_of(name) >= 0; }

int Runtime::screen_index_of(std::string_view name) const {
  for (std::size_t i = 0; i < screens_.size(); ++i)
    if (screens_[i].name == name) return static_cast<int>(i);
  return -1;
}

int Runtime::screen_index() const { return screen_index_of(screen_); }

const std::string& Runtime::screen_title() const {
  static const std::string none;
  const int index = screen_index();
  return index < 0 ? none : screens_[index].title;
}

void Runtime::start(const std::string& screen) { start_screen(screen); }

void Runtime::start_screen(const std::string& name) {
  for (auto& o : objects_) o->alive_ = false;  // removed without further events
  objects_.clear();
  held_ = hold_next_ = false;
  screen_ = name;
  int index = screen_index_of(name);
  spoken_ = index < 0 ? std::string() : screens_[index].title;
  ++times_said_;
  if (index < 0) return;
  // A copy: a creation handler may add screens, which moves the layouts.
  const std::vector<Placement> placements = screens_[index].objects;
  for (const Placement& p : placements) {
    if (!has_kind(p.kind)) continue;
    Object& o = create(p.kind, p.x, p.y);
    if (!p.sprite.empty() && o.alive()) o.sprite = p.sprite;
  }
}

Object& Runtime::create(const std::string& kind, double x, double y) {
  auto it = kinds_.find(kind);
  static const KindDef plain;
  const KindDef& def = it != kinds_.end() ? it->second : plain;
  auto object = std::make_unique<Object>();
  Object& o = *object;
  o.id_ = next_object_id_++;
  o.kind_ = &def;
  o.runtime_ = this;
  o.x = x;
  o.y = y;
  o.depth = def.depth;
  o.sprite = def.sprite;
  o.visible = def.visible;
  o.timers_.fill(-1);
  if (def.make) o.behaviour_ = def.make();
  // Listed before on_create() runs, so the handler can find its own object, and what it creates
  // comes later in the order. The list holds owning pointers, so `o` stays valid when it grows.
  objects_.push_back(std::move(object));
  if (o.behaviour_) o.behaviour_->on_create(o);  // at once, before the creator goes on
  return o;
}

// Only marks the object. Loops over the plain pointers of a snapshot() can still look at alive_,
// because the memory goes later, in compact() or start_screen().
void Runtime::destroy(Object& object) { object.alive_ = false; }

void Runtime::each(std::string_view kind, const std::function<void(Object&)>& fn) {
  for (Object* o : all(kind))
    if (o->alive()) fn(*o);
}

std::vector<Object*> Runtime::all(std::string_view kind) const {
  std::vector<Object*> out;
  for (const auto& o : objects_)
    if (o->alive_ && o->kind() == kind) out.push_back(o.get());
  return out;
}

Object* Runtime::first(std::string_view kind) const {
  for (const auto& o : objects_)
    if (o->alive_ && o->kind() == kind) return o.get();
  return nullptr;
}

// Strict comparisons: boxes that merely touch, such as 0 to 10 and 10 to 20, do not overlap.
static bool rects_overlap(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Runtime::overlaps(const Object& object, double dx, double dy, std::string_view kind) const {
  if (!object.has_outline()) return false;
  Rect moved = object.outline(dx, dy);
  for (const auto& o : objects_) {
    if (!o->alive_ || o.get() == &object || o->kind() != kind || !o->has_outline()) continue;
    if (rects_overlap(moved, o->outline())) return true;
  }
  return false;
}

// Only notes the name; the change comes at the end of run_frame(), as start_screen() frees the
// objects whose handlers may be running now. A later call in the same frame replaces the name.
void Runtime::goto_screen(const std::string& name) { pending_screen_ = name; }

void Runtime::seed(std::uint64_t seed) { random_.seed(seed); }

int Runtime::random_int(int lo, int hi) {
  if (hi < lo) std::swap(lo, hi);
  // Our own unbiased mapping: the engine's output is fixed by the standard,
  // the library distributions are not, and every backend must agree.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
  // Draws from limit upwards are repeated, as they would favour the low results. In small: with
  // draws 0 to 7 and span 3, limit is 7 - 7 % 3 = 6, so 6 and 7 are drawn again and 0 to 5 hit
  // each result twice.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t draw;
  do draw = random_();
  while (draw >= limit);
  return static_cast<int>(lo + static_cast<std::int64_t>(draw % span));
}

void Runtime::play_sound(std::string_view name, bool loop) {
  int index = catalogue_.sound_index(name);
  if (index >= 0) services_.audio->play(index, loop);
}

bool Runtime::sound_playing(std::string_view name) const {
  int index = catalogue_.sound_index(name);
  return index >= 0 && services_.audio->is_playing(index);
}

void Runtime::stop_sound(int number) { services_.audio->stop(number); }

int Runtime::http_post(const std::string& url, const std::string& body,
                       const std::string& content_type) {
  int id = next_request_id_++;
  last_http_id_ = id;
  services_.http->post(id, HttpRequest{url, body, content_type});
  return id;
}

int Runtime::ask_text(const std::string& prompt, const std::string& default_text) {
  int id = next_request_id_++;
  last_dialog_id_ = id;
  // Listed before ask(), so an answer posted from within that call finds its id to strike off.
  dialogs_open_.push_back(id);
  services_.dialogs->ask(id, DialogKind::Text, prompt, default_text);
  return id;
}

int Runtime::ask_yes_no(const std::string& question) {
  int id = next_request_id_++;
  last_dialog_id_ = id;
  dialogs_open_.push_back(id);
  services_.dialogs->ask(id, DialogKind::YesNo, question, "");
  return id;
}

void Runtime::post_http_reply(HttpReply reply) { http_replies_.push_back(std::move(reply)); }

// The dialog counts as closed at once, but its answer waits in the queue for the next frame that
// is not held.
void Runtime::post_dialog_answer(DialogAnswer answer) {
  std::erase(dialogs_open_, answer.id);
  dialog_answers_.push_back(std::move(answer));
}

// Handlers may create objects, which can move objects_ under a running loop, so loops walk this
// copy of the pointers. New objects join at the next snapshot, and alive_ is checked again because
// an earlier handler may have destroyed a listed one.
std::vector<Object*> Runtime::snapshot() const {
  std::vector<Object*> out;
  out.reserve(objects_.size());
  for (const auto& o : objects_)
    if (o->alive_) out.push_back(o.get());
  return out;
}

bool Runtime::acts(const Object& o) const {
  return o.alive_ && o.behaviour_ && (!held_ || o.behaviour_->acts_while_held());
}

bool Runtime::key_held(Key key) const {
  return std::find(keys_held_.begin(), keys_held_.end(), key) != keys_held_.end();
}

// Releases the pointer and the keys that will be down once the waiting events have run. It plays
// the queues over the current state and appends the releases, so handlers still see the presses
// first: a pointer that is up, with a Down at 5, 5 waiting, gets an Up at 5, 5 after it.
void Runtime::let_go() {
  bool down = pointer_down_;
  double x = pointer_x_, y = pointer_y_;
  for (const PointerEvent& e : pointer_queue_) {
    x = e.x;
    y = e.y;
    if (e.phase != PointerPhase::Move) down = e.phase == PointerPhase::Down;
  }
  if (down) pointer_queue_.push_back({PointerPhase::Up, x, y});
  std::vector<Key> held = keys_held_;
  for (const KeyEvent& e : key_queue_) {
    auto at = std::find(held.begin(), held.end(), e.key);
    if (e.down && at == held.end()) held.push_back(e.key);
    if (!e.down && at != held.end()) held.erase(at);
  }
  for (Key k : held) key_queue_.push_back({false, k});
}

void Runtime::key_phase() {
  std::vector<KeyEvent> queue;
  // Emptied before the loop: an event that the listener queues waits for the next frame.
  queue.swap(key_queue_);
  for (const KeyEvent& e : queue) {
    // A press of a key already down (auto-repeat) and a release of one that
    // is not down are no changes.
    auto at = std::find(keys_held_.begin(), keys_held_.end(), e.key);
    if (e.down == (at != keys_held_.end())) continue;
    if (e.down)
      keys_held_.push_back(e.key);
    else
      keys_held_.erase(at);
    // Called after keys_held_ has changed, so key_held() agrees with the event, and in held frames
    // too.
    if (key_listener_) key_listener_(e);
  }
}

bool Runtime::over(const Object& o, double px, double py) const {
  if (!o.has_outline()) return false;
  Rect r = o.outline();
  // Left and top belong to the box, right and bottom do not, so a point on the shared edge of two
  // neighbours hits one of them.
  return px >= r.left && px < r.right && py >= r.top && py < r.bottom;
}

void Runtime::pointer_phase() {
  std::vector<PointerEvent> queue;
  queue.swap(pointer_queue_);
  for (const PointerEvent& e : queue) {
    pointer_x_ = e.x;
    pointer_y_ = e.y;
    if (e.phase == PointerPhase::Down) {
      pointer_down_ = true;
      // Each acting object under the pointer is told, not just the one drawn on top.
      for (Object* o : snapshot())
        if (acts(*o) && over(*o, pointer_x_, pointer_y_)) o->behaviour_->on_pointer_pressed(*o);
    } else if (e.phase == PointerPhase::Up) {
      if (!pointer_down_) continue;
      pointer_down_ = false;
      for (Object* o : snapshot())
        if (acts(*o) && over(*o, pointer_x_, pointer_y_)) o->behaviour_->on_pointer_released(*o);
      for (Object* o : snapshot())
        if (acts(*o)) o->behaviour_->on_released_anywhere(*o);
    }
  }
  if (!pointer_down_) return;
  for (Object* o : snapshot())
    if (acts(*o) && over(*o, pointer_x_, pointer_y_)) o->behaviour_->on_pointer_held(*o);
}

void Runtime::animation_phase() {
  for (Object* o : snapshot()) {
    if (!o->alive_) continue;
    const SpriteInfo* info = catalogue_.sprite(o->sprite);
    if (!info || info->frames < 1) continue;
    o->image_index += o->image_speed * info->speed;
    const double frames = info->frames;
    if (o->image_index >= frames - kEpsilon) {
      // Whole rounds are taken off and the rest is kept: with 4 frames, 4.5 becomes 0.5 and 9
      // becomes 1. The end is reported once, however many rounds went by.
      o->image_index -= frames * std::floor((o->image_index + kEpsilon) / frames);
      if (o->behaviour_) o->behaviour_->on_animation_end(*o);
    } else if (o->image_index < 0) {
      // Playing backwards: with 4 frames, -0.5 becomes 3.5.
      o->image_index += frames * std::ceil(-o->image_index / frames);
      if (o->behaviour_) o->behaviour_->on_animation_end(*o);
    }
  }
}

void Runtime::draw_phase() {
  draw_list_.clear();
  std::vector<Object*> order = snapshot();
  // Greater depth first; ties in creation order (stable sort on the creation-ordered list).
  // (Mostly the list is in that order already, and a sort would only cost a buffer.)
  const auto deeper = [](const Object* a, const Object* b) { return a->depth > b->depth; };
  if (!std::is_sorted(order.begin(), order.end(), deeper)) std::stable_sort(order.begin(), order.end(), deeper);
  canvas_.out_ = &draw_list_;
  for (Object* o : order) {
    if (!o->alive_ || !o->visible) continue;
    if (o->behaviour_)
      o->behaviour_->on_draw(*o, canvas_);
    else
      canvas_.draw_self(*o);
  }
  canvas_.out_ = nullptr;
  // The count is compared, not the words, so saying the same words again still passes them on.
  if (spoken_shown_.number != times_said_) spoken_shown_ = {spoken_, times_said_};
}

// Frees the destroyed objects after the last phase, when the snapshots of the frame are done with,
// and keeps the rest in creation order, which first() and the drawing order rely on.
void Runtime::compact() {
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                [](const std::unique_ptr<Object>& o) { return !o->alive_; }),
                 objects_.end());
}

void Runtime::run_frame() {
  ++frame_;
  // Taken once per frame: a handler's change of hold_next_ counts from the next frame.
  held_ = hold_next_;
  // Comes before the queues are read, so a reply posted during the poll goes out in this frame
  // unless it is held.
  if (services_.http) services_.http->poll(*this);

  if (held_) {
    // A held frame does not count for timers: every running one waits a frame more.
    for (const auto& o : objects_)
      for (std::int64_t& due : o->timers_)
        if (due >= 0) ++due;
  } else {
    // (a) asynchronous answers, each to every object, in creation order
    // (an HTTP reply first to the game's reply listener).
    std::vector<HttpReply> replies;
    // Swapped out so that a reply posted by a handler waits for the next frame. A held frame
    // leaves both queues as they are.
    replies.swap(http_replies_);
    for (const HttpReply& reply : replies) {
      if (reply_listener_) reply_listener_(reply);
      for (Object* o : snapshot())
        if (o->alive_ && o->behaviour_) o->behaviour_->on_http_reply(*o, reply);
    }
    std::vector<DialogAnswer> answers;
    answers.swap(dialog_answers_);
    for (const DialogAnswer& answer : answers)
      for (Object* o : snapshot())
        if (o->alive_ && o->behaviour_) o->behaviour_->on_dialog_answer(*o, answer);

    // (b) frame timers that fall due in this frame.
    for (Object* o : snapshot()) {
      for (int t = 0; t < kTimerCount; ++t) {
        if (!o->alive_) break;
        // Equality is enough: frame_ rises by one, and held frames push the due number along.
        if (o->timers_[t] == frame_) {
          // Cleared before the handler, which may set the same timer again.
          o->timers_[t] = -1;
          if (o->behaviour_) o->behaviour_->on_timer(*o, t);
        }
      }
    }
  }

  // (c) pointer events, then key events.
  pointer_phase();
  key_phase();

  // (d) per-frame update.
  for (Object* o : snapshot())
    if (acts(*o)) o->behaviour_->on_step(*o);

  // (e) animation.
  if (!held_) animation_phase();

  // (f) drawing.
  draw_phase();
  compact();

  if (services_.audio) services_.audio->advance(1.0 / (fps_ > 0 ? fps_ : kDefaultFps));

  // (g) screen change.
  if (!pending_screen_.empty()) {
    // Taken out first, so that a goto_screen() from a creation handler of the new screen is kept
    // for the next frame.
    std::string next;
    next.swap(pending_screen_);
    start_screen(next);
  }
}

}  // namespace zv
