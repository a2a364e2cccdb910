#pragma once
// The game's two dialogs (a text prompt and a yes/no question) as an overlay
// that the desktop game draws over the held game: what is shown, the text
// being typed with its caret, the buttons, and the answers they give. The
// desktop game routes keys, text and pointer input here while a dialog is
// open; dialog_view.h draws it.

#include <SDL.h>

#include <cstddef>
#include <deque>
#include <functional>
#include <string>

#include "platform/catalogue.h"
#include "platform/runtime.h"
#include "platform/services.h"

namespace zv::sdl {

struct DialogRequest {
  int id = 0;
  DialogKind kind = DialogKind::Text;
  std::string prompt;
  std::string text;  // what the field holds; starts as the default text
};

// Where the overlay's parts stand, in screen units.
struct DialogLayout {
  Rect panel, field, confirm, cancel;
  double prompt_y = 0;
};
DialogLayout dialog_layout(DialogKind kind);

class DialogOverlay : public DialogHost {
 public:
  using AnswerSink = std::function<void(const DialogAnswer&)>;
  explicit DialogOverlay(AnswerSink sink) : sink_(std::move(sink)) {}
  ~DialogOverlay() override;

  // Dialogs asked while one is open wait their turn.
  void ask(int id, DialogKind kind, const std::string& prompt, const std::string& default_text) override;

  bool open() const { return !queue_.empty(); }
  const DialogRequest* shown() const { return open() ? &queue_.front() : nullptr; }
  // The shown dialog first, then those waiting.
  const std::deque<DialogRequest>& requests() const { return queue_; }
  std::size_t caret() const { return caret_; }  // byte offset into shown()->text

  // Keys and text input: Enter confirms, Escape (or Back) cancels; the usual
  // editing keys and Ctrl+V work in the field. True when the event was used.
  bool handle_event(const SDL_Event& event);
  // Pointer input in screen units: a button acts when released over it
  // after being pressed over it.
  void pointer(const PointerEvent& event);
  // Answers a dialog, shown or waiting, without its buttons (the test mode's
  // `answer` for a dialog that is not the shown one). False when it was not open.
  bool close_with(const DialogAnswer& answer);

 private:
  enum class Button { None, Confirm, Cancel };
  Button button_at(double x, double y) const;
  void finish(bool accepted);
  void show_front();
  void insert(const std::string& text);

  std::deque<DialogRequest> queue_;
  std::size_t caret_ = 0;
  Button armed_ = Button::None;
  bool text_input_ = false;
  AnswerSink sink_;
};

}  // namespace zv::sdl
