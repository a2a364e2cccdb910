#pragma once
// Decoration that brings screens to life: twinkling stars, the fade-in from
// black of level screens and fireworks; app/kinds.cpp registers them with
// their depths (the planets are a plain look).

#include <memory>
#include <string>

#include "platform/runtime.h"

namespace zv {

// A star of kind `kind`, which reappears elsewhere as a new one of that kind.
std::unique_ptr<Behaviour> make_star(std::string kind, int start_delay);
std::unique_ptr<Behaviour> make_fade_in();
// Bursts after `first` frames, then every `period` frames.
std::unique_ptr<Behaviour> make_firework(int first, int period);

}  // namespace zv
