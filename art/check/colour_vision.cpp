// Colour-vision simulation and CIELAB distance.
#include "art/check/colour_vision.h"

#include <algorithm>
#include <cmath>

namespace zv::art {

namespace {
// Undoes the sRGB curve, taking 0..255 to linear 0..1. Near black the curve is a straight line: 10
// becomes 0.0392, below the limit, and so about 0.0030.
double to_linear(double c) {
  c /= 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double to_srgb(double c) {
  // The matrices have negative entries and entries above 1, so a mixed channel can leave 0..1:
  // pure green seen as protan gives red 1.052583, which is held to 1 and comes out as 255.
  c = std::clamp(c, 0.0, 1.0);
  return 255.0 * (c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055);
}

// Machado et al. 2009, table of severity 1.0.
constexpr double kMatrix[4][3][3] = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}},
    {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}},
    {{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}},
};
}  // namespace

Rgb simulate(const Rgb& c, Vision v) {
  // The enum value picks the table, so the order of Vision and of kMatrix must stay the same. Each
  // row adds up to 1 within rounding, which leaves greys as they were.
  const auto& m = kMatrix[static_cast<int>(v)];
  double in[3] = {to_linear(c.r), to_linear(c.g), to_linear(c.b)};
  double out[3];
  for (int i = 0; i < 3; ++i) out[i] = m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2];
  return Rgb{to_srgb(out[0]), to_srgb(out[1]), to_srgb(out[2])};
}

Lab to_lab(const Rgb& c) {
  double r = to_linear(c.r), g = to_linear(c.g), b = to_linear(c.b);
  // X and Z are divided by those of the white point, while the Y weights already add up to 1.
  // White therefore gives about 1 for all three: l near 100, a and b near 0.
  double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
  double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
  // The straight piece replaces the cube root near zero, where that is too steep. At 0 it gives
  // 16/116, which makes l exactly 0 for black.
  auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
  double fx = f(x), fy = f(y), fz = f(z);
  return Lab{116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double delta_e(const Lab& x, const Lab& y) {
  return std::sqrt((x.l - y.l) * (x.l - y.l) + (x.a - y.a) * (x.a - y.a) + (x.b - y.b) * (x.b - y.b));
}

}  // namespace zv::art
