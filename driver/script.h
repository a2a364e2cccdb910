#pragma once
// The driver script language (step, down/move/up, key, answer, reply, sync,
// goto, call, state): ScriptRunner parses each line and acts on a ScriptTarget. The
// headless Sim and the desktop game's test mode are the two targets.

#include <istream>
#include <ostream>
#include <string>

#include "platform/runtime.h"

namespace zv {

// What a script can do to a running game. The defaults hand input and
// answers straight to the runtime; a backend overrides them to send them
// along its own event path.
class ScriptTarget {
 public:
  virtual ~ScriptTarget() = default;
  virtual Runtime& runtime() = 0;
  virtual void step(int frames) = 0;
  virtual std::string state_json() = 0;
  virtual void pointer(const PointerEvent& event) { runtime().post_pointer(event); }
  virtual void key(const KeyEvent& event) { runtime().post_key(event); }
  virtual void answer(const DialogAnswer& answer) { runtime().post_dialog_answer(answer); }
  virtual void reply(const HttpReply& reply) { runtime().post_http_reply(reply); }
  // Waits until every request in flight has its reply, for the next frame to
  // hand out. Nothing to do where `reply` lines answer the requests.
  virtual void sync() {}
};

class ScriptRunner {
 public:
  explicit ScriptRunner(ScriptTarget& target) : target_(target) {}

  // Runs one line. Output (state, call results) goes to `out`; on a bad line
  // returns false with the reason in *what.
  bool run_line(const std::string& line, std::ostream& out, std::string* what);
  // Runs a whole script; returns 0, or 2 at the first bad line (reported on
  // `err` as "line N: reason").
  int run_script(std::istream& in, std::ostream& out, std::ostream& err);

 private:
  // One member a command; the table kCommands names them.
  struct Command;
  static const Command kCommands[];
  bool step(const std::string& rest, std::ostream& out, std::string* what);
  bool down(const std::string& rest, std::ostream& out, std::string* what);
  bool move(const std::string& rest, std::ostream& out, std::string* what);
  bool up(const std::string& rest, std::ostream& out, std::string* what);
  bool sync(const std::string& rest, std::ostream& out, std::string* what);
  bool key(const std::string& rest, std::ostream& out, std::string* what);
  bool answer(const std::string& rest, std::ostream& out, std::string* what);
  bool reply(const std::string& rest, std::ostream& out, std::string* what);
  bool go_to(const std::string& rest, std::ostream& out, std::string* what);
  bool state(const std::string& rest, std::ostream& out, std::string* what);
  bool call(const std::string& rest, std::ostream& out, std::string* what);
  bool pointer(PointerPhase phase, const char* command, const std::string& rest, std::string* what);

  ScriptTarget& target_;
  double pointer_x_ = 0, pointer_y_ = 0;  // where `up` releases
};

}  // namespace zv
