/*
 * Runs a driver script one line at a time: run_script feeds run_line, which takes the first word,
 * finds it in kCommands and passes the rest of the line to that member. The member checks its
 * arguments with the small parsers at the top and then acts on target_. Errors travel back as
 * false with a reason in *what, and run_script adds the line number and stops. The last pointer
 * position is the one thing the runner keeps between lines, since up has no coordinates of its
 * own.
 */
#include "driver/script.h"

#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "game/text.h"
#include "platform/ini.h"

namespace zv {

namespace {

using nlohmann::json;

// One line of output; bytes that are not UTF-8 show as U+FFFD.
std::string json_line(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

// For 7 accept "Ann  Lee" with max_words 2 the words are 7 and accept, and *rest is "Ann  Lee"
// with its inner blanks kept. A caller that wants exactly n words and no rest asks for n + 1, so
// one word too many shows in the size.
std::vector<std::string> words_of(const std::string& line, std::size_t max_words,
                                  std::string* rest) {
  // Splits off up to max_words words; whatever follows goes to *rest (a JSON literal may hold spaces).
  std::vector<std::string> w;
  std::size_t i = 0;
  while (w.size() < max_words) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    w.push_back(line.substr(i, j - i));
    i = j;
  }
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  if (rest) *rest = line.substr(i);
  return w;
}

// stoll throws on text that is no number or does not fit, and stops quietly at the first foreign
// character; comparing used with the length refuses 3x, where it read only one character.
bool parse_int(const std::string& s, long long* out) {
  if (s.empty()) return false;
  std::size_t used = 0;
  try {
    *out = std::stoll(s, &used);
  } catch (...) {
    return false;
  }
  return used == s.size();
}

bool parse_double(const std::string& s, double* out) {
  auto v = parse_number(s);
  if (!v || s.empty() || s.find_first_of(" \t") != std::string::npos) return false;
  *out = *v;
  return true;
}

// Splits a line into JSON literals (strings may hold spaces).
bool json_values(const std::string& text, std::size_t count, std::vector<json>* out,
                 std::string* what) {
  std::size_t i = 0;
  out->clear();
  while (out->size() < count) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i >= text.size()) {
      *what = "expected " + std::to_string(count) + " JSON values";
      return false;
    }
    std::size_t j = i;
    if (text[i] == '"') {
      // A backslash skips two characters, so an escaped quote does not end the string. A backslash
      // at the very end carries j past the text, which the next test reports as unterminated.
      ++j;
      while (j < text.size() && text[j] != '"') j += text[j] == '\\' ? 2 : 1;
      if (j >= text.size()) {
        *what = "unterminated JSON string";
        return false;
      }
      ++j;
    } else {
      while (j < text.size() && text[j] != ' ' && text[j] != '\t') ++j;
    }
    json v = json::parse(text.substr(i, j - i), nullptr, false);
    if (v.is_discarded()) {
      *what = "bad JSON: " + text.substr(i, j - i);
      return false;
    }
    out->push_back(std::move(v));
    i = j;
  }
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i != text.size()) {
    *what = "unexpected text after the arguments: " + text.substr(i);
    return false;
  }
  return true;
}

// A last of 0 means there has been no request yet, so the word last fails then; a written id must
// be above 0 too.
bool resolve_id(const std::string& word, int last, long long* id) {
  if (word == "last") {
    *id = last;
    return last > 0;
  }
  return parse_int(word, id) && *id > 0;
}

bool no_arguments(const char* command, const std::string& rest, std::string* what) {
  if (words_of(rest, 1, nullptr).empty()) return true;
  *what = std::string(command) + " takes no arguments";
  return false;
}

// The routines a script can `call`, each printing its result as JSON.
bool call_string_timer(const std::string& args, std::ostream& out, std::string* what) {
  std::vector<json> v;
  if (!json_values(args, 1, &v, what)) return false;
  // The JSON type picks the overload: 187 takes the one for numbers and prints "03:07", "305" in
  // quotes takes the one for strings and prints "05:05".
  if (v[0].is_number())
    out << json_line(json(String_Timer(v[0].get<double>()))) << "\n";
  else if (v[0].is_string())
    out << json_line(json(String_Timer(v[0].get<std::string>()))) << "\n";
  else {
    *what = "String_Timer takes a number or a string";
    return false;
  }
  return true;
}

bool call_split_load(const std::string& args, std::ostream& out, std::string* what) {
  std::vector<json> v;
  if (!json_values(args, 3, &v, what)) return false;
  if (!v[0].is_string() || !v[1].is_string() || !v[2].is_number()) {
    *what = "split_load takes SUBSTR STR (JSON strings) and SKIP (a number)";
    return false;
  }
  auto pieces = split_load(v[0].get<std::string>(), v[1].get<std::string>(), v[2].get<double>());
  // No pieces at all print as null, not as [].
  out << json_line(pieces.empty() ? json(nullptr) : json(pieces)) << "\n";
  return true;
}

struct Routine {
  std::string_view name;
  bool (*run)(const std::string& args, std::ostream& out, std::string* what);
};
constexpr Routine kRoutines[] = {
    {"String_Timer", call_string_timer},
    {"split_load", call_split_load},
};

}  // namespace

struct ScriptRunner::Command {
  std::string_view name;
  bool (ScriptRunner::*run)(const std::string& rest, std::ostream& out, std::string* what);
};

const ScriptRunner::Command ScriptRunner::kCommands[] = {
    {"step", &ScriptRunner::step},     {"down", &ScriptRunner::down},     {"move", &ScriptRunner::move},
    {"up", &ScriptRunner::up},         {"sync", &ScriptRunner::sync},     {"answer", &ScriptRunner::answer},
    {"reply", &ScriptRunner::reply},   {"goto", &ScriptRunner::go_to},    {"state", &ScriptRunner::state},
    {"call", &ScriptRunner::call},     {"key", &ScriptRunner::key},
};

bool ScriptRunner::run_line(const std::string& raw, std::ostream& out, std::string* what) {
  std::string line = raw;
  // getline leaves the \r of a CRLF line ending, which would otherwise stick to the last word.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  std::string rest;
  std::vector<std::string> head = words_of(line, 1, &rest);
  // Blank lines and comments count as success. head[0] has at least one character, since words_of
  // never stores an empty word.
  if (head.empty() || head[0][0] == '#') return true;
  for (const Command& c : kCommands)
    if (c.name == head[0]) return (this->*c.run)(rest, out, what);
  *what = "unknown command: " + head[0];
  return false;
}

bool ScriptRunner::step(const std::string& rest, std::ostream&, std::string* what) {
  auto w = words_of(rest, 2, nullptr);
  long long n = 0;
  if (w.size() != 1 || !parse_int(w[0], &n) || n < 1) {
    *what = "step needs a frame count of 1 or more";
    return false;
  }
  target_.step(static_cast<int>(n));
  return true;
}

// Stores the position before the event goes out, so a later up releases where the last down or
// move was: after move 30 40, up sends 30 40. Nothing is stored or sent when either number is bad.
bool ScriptRunner::pointer(PointerPhase phase, const char* command, const std::string& rest, std::string* what) {
  auto w = words_of(rest, 3, nullptr);
  double x = 0, y = 0;
  if (w.size() != 2 || !parse_double(w[0], &x) || !parse_double(w[1], &y)) {
    *what = std::string(command) + " needs X and Y";
    return false;
  }
  pointer_x_ = x;
  pointer_y_ = y;
  target_.pointer({phase, x, y});
  return true;
}

bool ScriptRunner::down(const std::string& rest, std::ostream&, std::string* what) {
  return pointer(PointerPhase::Down, "down", rest, what);
}

bool ScriptRunner::move(const std::string& rest, std::ostream&, std::string* what) {
  return pointer(PointerPhase::Move, "move", rest, what);
}

bool ScriptRunner::up(const std::string& rest, std::ostream&, std::string* what) {
  if (!no_arguments("up", rest, what)) return false;
  target_.pointer({PointerPhase::Up, pointer_x_, pointer_y_});
  return true;
}

// key NAME: pressed and released in one frame; NAME may join keys with "+"
// (Ctrl+Z: Ctrl down, Z down, Z up, Ctrl up). key down / key up NAME: holds.
bool ScriptRunner::key(const std::string& rest, std::ostream&, std::string* what) {
  auto w = words_of(rest, 3, nullptr);
  // key down with no second word is a press of the key called down; key down down holds it.
  const bool hold = w.size() == 2 && (w[0] == "down" || w[0] == "up");
  if (w.size() != 1 && !hold) {
    *what = "key needs NAME, or down NAME, or up NAME";
    return false;
  }
  // All names are looked up before anything is sent, so an unknown one leaves no key pressed.
  std::vector<Key> keys;
  const std::string& names = w.back();
  // The test is <= so that an empty last name is still looked up: in Ctrl+ the plus is at 4, at
  // becomes 5, the size of the text, and the empty name is refused. After a proper last name at is
  // size + 1 and the loop ends.
  for (std::size_t at = 0; at <= names.size();) {
    std::size_t plus = names.find('+', at);
    if (plus == std::string::npos) plus = names.size();
    auto k = key_from_name(std::string_view(names).substr(at, plus - at));
    if (!k) {
      *what = "unknown key: " + names;
      return false;
    }
    keys.push_back(*k);
    at = plus + 1;
  }
  if (hold && keys.size() != 1) {
    *what = "key down and key up take one key";
    return false;
  }
  if (!hold || w[0] == "down")
    for (Key k : keys) target_.key({true, k});
  if (!hold || w[0] == "up")
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) target_.key({false, *it});
  return true;
}

bool ScriptRunner::sync(const std::string& rest, std::ostream&, std::string* what) {
  if (!no_arguments("sync", rest, what)) return false;
  target_.sync();
  return true;
}

// Only accept takes text, and it must be one JSON string. no and cancel both send accepted as
// false with empty text, so the target cannot tell them apart.
bool ScriptRunner::answer(const std::string& rest, std::ostream&, std::string* what) {
  std::string text;
  auto w = words_of(rest, 2, &text);
  long long id = 0;
  if (w.size() != 2 || !resolve_id(w[0], target_.runtime().last_dialog_id(), &id)) {
    *what = "answer needs a dialog request id (or last) and accept/cancel/yes/no";
    return false;
  }
  DialogAnswer answer{static_cast<int>(id), false, ""};
  if (w[1] == "accept") {
    std::vector<json> v;
    if (!json_values(text, 1, &v, what)) return false;
    if (!v[0].is_string()) {
      *what = "answer accept needs a JSON string";
      return false;
    }
    answer.accepted = true;
    answer.text = v[0].get<std::string>();
  } else if (w[1] == "yes" || w[1] == "no" || w[1] == "cancel") {
    // words_of has dropped the blanks before the rest, so trailing spaces after yes do not count
    // as text.
    if (!text.empty()) {
      *what = "answer " + w[1] + " takes no text";
      return false;
    }
    answer.accepted = w[1] == "yes";
  } else {
    *what = "unknown answer: " + w[1];
    return false;
  }
  target_.answer(answer);
  return true;
}

// STATUS and HTTP may be zero or negative, just ID has to be above 0. The body is always required,
// so an empty one is written as "".
bool ScriptRunner::reply(const std::string& rest, std::ostream&, std::string* what) {
  std::string body;
  auto w = words_of(rest, 3, &body);
  long long id = 0, status = 0, http = 0;
  if (w.size() != 3 || !resolve_id(w[0], target_.runtime().last_http_id(), &id) || !parse_int(w[1], &status) ||
      !parse_int(w[2], &http)) {
    *what = "reply needs ID STATUS HTTP BODY";
    return false;
  }
  std::vector<json> v;
  if (!json_values(body, 1, &v, what)) return false;
  if (!v[0].is_string()) {
    *what = "reply BODY must be a JSON string";
    return false;
  }
  target_.reply({static_cast<int>(id), static_cast<int>(status), static_cast<int>(http), v[0].get<std::string>()});
  return true;
}

bool ScriptRunner::go_to(const std::string& rest, std::ostream&, std::string* what) {
  Runtime& rt = target_.runtime();
  auto w = words_of(rest, 2, nullptr);
  if (w.size() != 1 || !rt.has_screen(w[0])) {
    *what = "goto needs a known screen name";
    return false;
  }
  rt.goto_screen(w[0]);
  return true;
}

bool ScriptRunner::state(const std::string& rest, std::ostream& out, std::string* what) {
  if (!rest.empty()) {
    *what = "state takes no arguments";
    return false;
  }
  out << target_.state_json() << "\n";
  return true;
}

bool ScriptRunner::call(const std::string& rest, std::ostream& out, std::string* what) {
  std::string args;
  auto w = words_of(rest, 1, &args);
  if (w.empty()) {
    *what = "call needs a routine name";
    return false;
  }
  for (const Routine& r : kRoutines)
    if (r.name == w[0]) return r.run(args, out, what);
  *what = "unknown routine: " + w[0];
  return false;
}

// Commands before the bad line keep their effect. number counts blank and comment lines too, so it
// matches the script as an editor shows it.
int ScriptRunner::run_script(std::istream& in, std::ostream& out, std::ostream& err) {
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::string what;
    if (!run_line(line, out, &what)) {
      // Flushed first, so the results printed so far come before the error when both streams end
      // in the same place.
      out.flush();
      err << "line " << number << ": " << what << "\n";
      return 2;
    }
  }
  out.flush();
  return 0;
}

}  // namespace zv
