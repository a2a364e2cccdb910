#pragma once
// Opens the files the game loads, the way its backends will, and reports
// what they hold. Used by the asset tests in art/tests.

#include <optional>
#include <string>
#include <vector>

namespace zv::art {

struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;  // width * height * 4 bytes, row by row
  const unsigned char* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

struct Sound {
  int channels = 0;
  long rate = 0;
  std::vector<float> samples;  // first channel
  double seconds() const { return rate > 0 ? static_cast<double>(samples.size()) / rate : 0; }
};

// nullopt when the file is missing or does not decode.
std::optional<Image> load_png(const std::string& path);
std::optional<Sound> load_ogg(const std::string& path);

// The number of the characters `text` (ASCII) that the font has no glyph
// for, or -1 when the font does not open.
int missing_glyphs(const std::string& path, const std::string& text);

}  // namespace zv::art
