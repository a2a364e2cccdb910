/*
 * Shows this device's transfer code and takes in another one through two dialogs. The panel builds
 * the code from play_ when it is created, and the buttons look the panel up and call copy or ask.
 * After ask, on_dialog_answer receives the text, checks it and puts the yes/no question; a yes
 * writes the data into play_ and builds the code again. Between these calls asked_code_ and
 * asked_yes_ hold the id of the question that waits, 0 for none.
 */
#include "daily/transfer_screen.h"

#include "daily/transfer.h"
#include "screens/look.h"

namespace zv {

namespace {

constexpr std::size_t kGroup = 4;         // the code is shown in groups of four, which reading ignores
// Must stay a multiple of kGroup: on_draw cuts whole groups from the start of the line, so with 30
// the last group would show two characters that the next line repeats.
constexpr std::size_t kCodeLine = 28;      // characters of the code a line (seven groups), in font2
constexpr std::size_t kCodeLines = 19;     // lines of it shown; Copy takes it whole
constexpr std::size_t kMessageLine = 40;   // characters of a message a line, in font2

// Words into lines of at most `width` characters (a longer word alone).
std::vector<std::string> wrapped(const std::string& text, std::size_t width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const std::string word = text.substr(at, end - at);
    // The 1 is the space before the word. "Your progress, records and daily" has 32 characters, so
    // "results" makes exactly 40 and still fits a width of 40.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    at = end + 1;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string refusal(CodeError e) {
  switch (e) {
    case CodeError::Foreign: return "That is not a Zorvanta transfer code. Nothing was changed.";
    case CodeError::Newer: return "That code comes from a newer Zorvanta. Nothing was changed.";
    case CodeError::Damaged: return "That code is damaged: its checksum does not match. Nothing was changed.";
    case CodeError::None: break;
  }
  return {};
}

TransferPanel* panel_on(const Runtime& rt) {
  const Object* o = rt.first("transfer_o");
  return o ? o->as<TransferPanel>() : nullptr;
}

}  // namespace

void TransferPanel::on_create(Object&) { code_ = make_transfer_code(gather_transfer(play_)); }

void TransferPanel::tell(Runtime& rt, std::string message) {
  message_ = std::move(message);
  rt.say(message_);
}

void TransferPanel::copy(Runtime& rt) {
  tell(rt, rt.device().copy_text(code_) == Handed::Nowhere ? "Cannot copy here: write the code down" : "Copied");
}

void TransferPanel::ask(Runtime& rt) {
  asked_code_ = rt.ask_text(kPrompt, "");
  // Forgets a yes/no question still open from an earlier code, so that a late yes to it takes
  // nothing over.
  asked_yes_ = 0;
}

void TransferPanel::on_dialog_answer(Object& self, const DialogAnswer& answer) {
  Runtime& rt = self.runtime();
  // The test against 0 keeps an answer with id 0 from matching when no question waits.
  if (answer.id == asked_code_ && asked_code_ != 0) {
    asked_code_ = 0;
    if (!answer.accepted) return;
    const CodeReading reading = read_transfer_code(answer.text);
    if (reading.error != CodeError::None) return tell(rt, refusal(reading.error));
    entered_ = answer.text;
    asked_yes_ = rt.ask_yes_no(kQuestion);
    return;
  }
  if (answer.id != asked_yes_ || asked_yes_ == 0) return;
  asked_yes_ = 0;
  if (!answer.accepted) return tell(rt, "Nothing was changed.");
  // Read again: the code was checked, but only what is taken over now counts.
  const CodeReading reading = read_transfer_code(entered_);
  if (reading.error != CodeError::None) return tell(rt, refusal(reading.error));
  take_over(play_, reading.data);
  code_ = make_transfer_code(gather_transfer(play_));
  tell(rt, "Taken over: the progress, records and daily results are this device's now.");
}

void TransferPanel::on_draw(Object& self, Canvas& canvas) {
  const Runtime& rt = self.runtime();
  use_label_style(canvas, rt);
  canvas.draw_text(325, 40, "Transfer code");
  canvas.set_font("font2");
  double y = 120;
  for (const std::string& line :
       wrapped("Your progress, records and daily results in one code. Copy it, and enter it on your other device.",
               kMessageLine)) {
    canvas.draw_text(325, y, line);
    y += 32;
  }
  y += 30;
  for (std::size_t at = 0, shown = 0; at < code_.size(); at += kCodeLine, ++shown) {
    // The last line gives way to the count only if the code goes on beyond it. 19 lines hold 532
    // characters: a code of 532 is shown whole, one of 533 as 18 lines and the count.
    if (shown + 1 == kCodeLines && at + kCodeLine < code_.size()) {
      canvas.draw_text(325, y, "... " + std::to_string(code_.size()) + " characters in all");
      break;
    }
    std::string line;
    for (std::size_t g = at; g < std::min(code_.size(), at + kCodeLine); g += kGroup)
      line += (line.empty() ? "" : " ") + code_.substr(g, kGroup);
    canvas.draw_text(325, y, line);
    y += 30;
  }
  // A fixed place below the code: the introduction wraps to three lines, so the code starts at 246
  // and its 19th line is at 786.
  y = 860;
  for (const std::string& line : wrapped(message_, kMessageLine)) {
    canvas.draw_text(325, y, line);
    y += 32;
  }
  use_label_style(canvas, rt);
}

void TransferPanel::describe(FieldSink& out) const {
  out.text("code", code_);
  out.text("message", message_);
}

namespace {

// Keeps nothing but its action and finds the panel anew at each release; without a panel it does
// nothing, not even the click.
class TransferControl : public Behaviour {
 public:
  explicit TransferControl(TransferAction action) : action_(action) {}
  void on_pointer_released(Object& self) override {
    Runtime& rt = self.runtime();
    TransferPanel* panel = panel_on(rt);
    if (!panel) return;
    rt.play_sound(kClick);
    if (action_ == TransferAction::Copy)
      panel->copy(rt);
    else
      panel->ask(rt);
  }
  std::string focus_words() const override { return action_ == TransferAction::Copy ? "Copy the code" : "Enter a code"; }

 private:
  TransferAction action_;
};

}  // namespace

std::unique_ptr<Behaviour> make_transfer_control(TransferAction action) {
  return std::make_unique<TransferControl>(action);
}

}  // namespace zv
