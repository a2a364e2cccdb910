#pragma once
// Where the desktop game finds its assets, so that one program works
// installed, in its build tree, and in a build tree moved elsewhere:
//   1. <program folder>/../share/zorvanta       (installed: bin/ or games/ beside share/)
//   2. <program folder>/<build-to-source path>  (the build tree, wherever it stands now)
//   3. the folder the build was made from
// The first that holds the sprite list wins; `--assets DIR` skips the search.

#include <string>
#include <vector>

namespace zv::sdl {

// The candidates in search order. `relative` is the assets' path seen from
// the program's build folder, `built_in` their absolute path at build time.
std::vector<std::string> asset_folder_candidates(const std::string& program_folder, const std::string& relative,
                                                 const std::string& built_in);

// The first candidate that holds sprites.txt; the last one when none does
// (its loader then says what is missing).
std::string find_asset_folder(const std::vector<std::string>& candidates);

}  // namespace zv::sdl
