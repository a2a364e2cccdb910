/*
 * Keeps a queue of dialogs whose front entry is the one shown, and turns keys, text and pointer
 * input into edits or answers for it. A dialog leaves through finish() or close_with(): the entry
 * is removed, show_front() sets up the next one if the front changed, and only then does the sink
 * get the answer. The caret and the armed button belong to the front entry, so they start afresh
 * with each new front. The caret counts bytes but moves by whole UTF-8 characters.
 */
#include "backends/sdl/dialog_overlay.h"

#include <algorithm>

namespace zv::sdl {

namespace {

// The right and bottom edges are outside, so rectangles that touch never both claim a point.
bool inside(const Rect& r, double x, double y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// UTF-8 continuation bytes have the form 10xxxxxx: in "é" (C3 A9), A9 & C0 gives 80, while C3
// gives C0 and starts the character.
bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// In "aé" (3 bytes), from 3 it steps to 2, a continuation byte, and on to 1, where "é" starts.
std::size_t previous_char(const std::string& s, std::size_t i) {
  if (i == 0) return 0;
  do --i;
  while (i > 0 && continuation(s[i]));
  return i;
}

// At the end it stays at the size, so Delete there erases zero bytes.
std::size_t next_char(const std::string& s, std::size_t i) {
  if (i >= s.size()) return s.size();
  do ++i;
  while (i < s.size() && continuation(s[i]));
  return i;
}

// Pasted text may hold line breaks and tabs; a name is one line.
std::string printable(const std::string& text) {
  std::string out;
  // The cast keeps bytes from 0x80 up, parts of UTF-8 characters, from comparing as negative and
  // being dropped where char is signed.
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out += c;
  return out;
}

}  // namespace

// Both the drawing and button_at() take their rectangles from here, so a change moves the picture
// and the pressable area together. Only text prompts set the field.
DialogLayout dialog_layout(DialogKind kind) {
  DialogLayout l;
  if (kind == DialogKind::Text) {
    l.panel = {45, 420, 605, 790};
    l.prompt_y = 450;
    l.field = {85, 570, 565, 640};
    l.confirm = {85, 690, 305, 760};
    l.cancel = {345, 690, 565, 760};
  } else {
    l.panel = {45, 460, 605, 740};
    l.prompt_y = 490;
    l.confirm = {85, 640, 305, 710};
    l.cancel = {345, 640, 565, 710};
  }
  return l;
}

DialogOverlay::~DialogOverlay() {
  if (text_input_) SDL_StopTextInput();
}

void DialogOverlay::ask(int id, DialogKind kind, const std::string& prompt, const std::string& default_text) {
  queue_.push_back({id, kind, prompt, kind == DialogKind::Text ? printable(default_text) : ""});
  // A dialog that has to wait must not reset the caret or armed button of the one being shown.
  if (queue_.size() == 1) show_front();
}

// Also runs when the queue has just become empty, which turns text input off.
void DialogOverlay::show_front() {
  caret_ = open() ? queue_.front().text.size() : 0;
  armed_ = Button::None;
  // Text input (and with it a touch device's on-screen keyboard) only while a field is shown.
  const bool want = open() && queue_.front().kind == DialogKind::Text;
  // SDL is called only on a change, so two text prompts in a row keep text input on.
  if (want && !text_input_) SDL_StartTextInput();
  if (!want && text_input_) SDL_StopTextInput();
  text_input_ = want;
}

void DialogOverlay::finish(bool accepted) {
  // The entry is moved out and the queue settled before the sink runs, so a sink that calls ask()
  // meets a consistent queue.
  DialogRequest done = std::move(queue_.front());
  queue_.pop_front();
  show_front();
  sink_({done.id, accepted, done.kind == DialogKind::Text && accepted ? done.text : ""});
}

bool DialogOverlay::close_with(const DialogAnswer& answer) {
  auto it = std::find_if(queue_.begin(), queue_.end(), [&](const DialogRequest& r) { return r.id == answer.id; });
  if (it == queue_.end()) return false;
  // Must be read before erase(), which invalidates the iterator. Removing a waiting dialog leaves
  // the caret and armed button alone.
  const bool front = it == queue_.begin();
  queue_.erase(it);
  if (front) show_front();
  sink_(answer);
  return true;
}

void DialogOverlay::insert(const std::string& text) {
  const std::string clean = printable(text);
  queue_.front().text.insert(caret_, clean);
  // Advances by the cleaned length: pasting "a", tab, "b" moves the caret by 2, not 3.
  caret_ += clean.size();
}

bool DialogOverlay::handle_event(const SDL_Event& e) {
  if (!open()) return false;
  DialogRequest& d = queue_.front();
  const bool field = d.kind == DialogKind::Text;
  if (e.type == SDL_TEXTINPUT) {
    if (field) insert(e.text.text);
    return true;
  }
  if (e.type == SDL_TEXTEDITING) return true;
  // Key releases are used up too while a dialog is open; events other than keys and text are left
  // to the caller.
  if (e.type != SDL_KEYDOWN) return e.type == SDL_KEYUP;
  switch (e.key.keysym.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      finish(true);
      return true;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      finish(false);
      return true;
    default:
      break;
  }
  // A yes/no question swallows the remaining keys without acting on them.
  if (!field) return true;
  switch (e.key.keysym.sym) {
    case SDLK_BACKSPACE:
      if (caret_ > 0) {
        const std::size_t from = previous_char(d.text, caret_);
        d.text.erase(from, caret_ - from);
        caret_ = from;
      }
      break;
    case SDLK_DELETE:
      d.text.erase(caret_, next_char(d.text, caret_) - caret_);
      break;
    case SDLK_LEFT:
      caret_ = previous_char(d.text, caret_);
      break;
    case SDLK_RIGHT:
      caret_ = next_char(d.text, caret_);
      break;
    case SDLK_HOME:
      caret_ = 0;
      break;
    case SDLK_END:
      caret_ = d.text.size();
      break;
    case SDLK_v:
      if ((e.key.keysym.mod & KMOD_CTRL) && SDL_HasClipboardText()) {
        char* clip = SDL_GetClipboardText();
        if (clip) insert(clip);
        // The string SDL returns belongs to the caller and has to be released with SDL_free.
        SDL_free(clip);
      }
      break;
    default:
      break;
  }
  return true;
}

DialogOverlay::Button DialogOverlay::button_at(double x, double y) const {
  const DialogLayout l = dialog_layout(queue_.front().kind);
  if (inside(l.confirm, x, y)) return Button::Confirm;
  if (inside(l.cancel, x, y)) return Button::Cancel;
  return Button::None;
}

void DialogOverlay::pointer(const PointerEvent& e) {
  if (!open()) return;
  if (e.phase == PointerPhase::Down) {
    armed_ = button_at(e.x, e.y);
  } else if (e.phase == PointerPhase::Up) {
    const Button pressed = armed_;
    armed_ = Button::None;
    // armed_ is already cleared here, so each press can give at most one answer. Releasing
    // elsewhere, or over the other button, does nothing.
    if (pressed != Button::None && button_at(e.x, e.y) == pressed) finish(pressed == Button::Confirm);
  }
}

}  // namespace zv::sdl
