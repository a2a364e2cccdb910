#pragma once
// The game's sounds, one recipe each, in the order of assets/sounds.txt.
// Called by zv_synth's main, which writes each as a WAV for oggenc.

#include <string>
#include <vector>

#include "art/synth/wave.h"

namespace zv::synth {

Wave click();        // botton: a short soft tick
Wave refusal();      // wrong_a: two low buzzes
Wave night_loop();   // bg_m: the calm music loop (music.cpp)
Wave win_jingle();   // win_m: a rising major arpeggio
Wave lose_figure();  // lose_m: a falling minor figure
Wave burst();        // explosion: a firework bang with crackles

struct Recipe {
  std::string name;
  Wave (*make)();
};

// Every sound by its name in the sound list.
std::vector<Recipe> recipes();

}  // namespace zv::synth
