#pragma once
// The five block colours and their shapes, read from art/palette.txt.
// Used by the colour and sprite tests in art/tests.

#include <optional>
#include <string>
#include <vector>

namespace zv::art {

struct Rgb {
  double r = 0, g = 0, b = 0;  // 0..255, as written in sRGB
};

struct PaletteEntry {
  std::string name;   // blue, yellow, red, purple, green
  Rgb colour;
  std::string shape;  // the shape the block carries besides its colour
};

// Rows "name #rrggbb shape"; '#' at the start of a line begins a comment.
// nullopt when a row is malformed.
std::optional<std::vector<PaletteEntry>> parse_palette(const std::string& text);

}  // namespace zv::art
