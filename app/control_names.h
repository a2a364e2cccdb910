#pragma once
// Reads assets/control_names.txt: what a screen reader calls each control as
// the keyboard's focus comes to it. App gives every kind its names as it
// registers it (KindDef::spoken); the keyboard says them (app/keyboard.cpp).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime.h"

namespace zv {

struct ControlNameLine {
  std::string kind;                // may hold {n}, a number
  std::string look;                // "" for any look
  std::vector<std::string> words;  // by frame; {n} repeats the kind's number
};

// nullopt and "control_names.txt:LINE: what is wrong" in *error on a malformed file.
std::optional<std::vector<ControlNameLine>> parse_control_names(std::string_view text, std::string* error);

// The names the lines give `kind`, {n} filled in; none when no line names it.
std::vector<SpokenName> spoken_names_for(const std::vector<ControlNameLine>& lines, std::string_view kind);

}  // namespace zv
