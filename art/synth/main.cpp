// zv_synth OUTDIR: writes OUTDIR/<name>.wav for every sound of the game.
// Run by scripts/make-assets, which encodes the WAVs to Ogg Vorbis.
#include <cstdio>

#include "art/synth/recipes.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zv_synth OUTDIR\n");
    return 2;
  }
  for (const auto& r : zv::synth::recipes()) {
    zv::synth::Wave w = r.make();
    std::string path = std::string(argv[1]) + "/" + r.name + ".wav";
    if (!zv::synth::write_wav(w, path)) {
      std::fprintf(stderr, "zv_synth: cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%-10s %.3f s\n", r.name.c_str(), w.seconds());
  }
  return 0;
}
