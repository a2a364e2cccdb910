#pragma once
// What a frame draws: a list of sprite and text commands in drawing order,
// built by the runtime and rendered by the backend. Also the shared drawing
// settings (colour, font, alignment) that persist across frames and screens.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace zv {

// The screen the game draws on, in screen units, portrait: layouts,
// pictures and the pointer are in these, and every backend shows this area
// whole, letterboxed, whatever the size of its window or canvas.
inline constexpr double kScreenWidth = 650;
inline constexpr double kScreenHeight = 1200;

enum class HAlign { Left, Center, Right };

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;

struct DrawSettings {
  std::uint32_t color = kBlack;  // 0xRRGGBB
  std::string font;              // name from assets/fonts.txt; "" = backend default
  HAlign halign = HAlign::Left;
};

struct SpriteCommand {
  std::string sprite;
  int frame = 0;
  double x = 0, y = 0;
  double xscale = 1, yscale = 1;
  double angle = 0;  // degrees, counter-clockwise
  double alpha = 1;  // 0..1; above 1 draws opaque

  bool operator==(const SpriteCommand&) const = default;
};

// Text hangs from its y: the top edge of the text is at y.
struct TextCommand {
  std::string text;
  double x = 0, y = 0;
  std::string font;
  HAlign halign = HAlign::Left;
  std::uint32_t color = kBlack;

  bool operator==(const TextCommand&) const = default;
};

// Two lists compare equal when they draw the same picture, so a backend can
// skip presenting a frame that repeats the last one.
using DrawCommand = std::variant<SpriteCommand, TextCommand>;
using DrawList = std::vector<DrawCommand>;

const char* halign_name(HAlign align);

}  // namespace zv
