#pragma once
// How colours look to people with the three common kinds of colour
// blindness, and how far apart two colours look. Used by art/tests to keep
// the block colours apart for every player.

#include "art/check/palette.h"

namespace zv::art {

enum class Vision { normal, protan, deutan, tritan };

struct Lab {
  double l = 0, a = 0, b = 0;
};

// The colour as seen with the given vision (Machado, Oliveira and Fernandes
// 2009, severity 1.0, applied to linear RGB), in sRGB 0..255.
Rgb simulate(const Rgb& c, Vision v);

// CIELAB of an sRGB colour, D65 white.
Lab to_lab(const Rgb& c);

// CIE76 colour difference.
double delta_e(const Lab& x, const Lab& y);

}  // namespace zv::art
