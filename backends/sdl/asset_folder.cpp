/*
 * Builds a list of asset folders in order of preference and picks the first whose sprites.txt is a
 * regular file.
 */
#include "backends/sdl/asset_folder.h"

#include <filesystem>

namespace zv::sdl {

namespace fs = std::filesystem;

std::vector<std::string> asset_folder_candidates(const std::string& program_folder, const std::string& relative,
                                                 const std::string& built_in) {
  std::vector<std::string> out;
  if (!program_folder.empty()) {
    const fs::path here(program_folder);
    // Tidied as text only, without looking at the disk: /opt/z/bin gives /opt/z/share/zorvanta.
    out.push_back((here / ".." / "share" / "zorvanta").lexically_normal().string());
    if (!relative.empty()) out.push_back((here / relative).lexically_normal().string());
  }
  if (!built_in.empty()) out.push_back(built_in);
  return out;
}

std::string find_asset_folder(const std::vector<std::string>& candidates) {
  // With an error code, a folder that cannot be examined counts as no match instead of throwing.
  std::error_code ec;
  for (const std::string& c : candidates)
    if (fs::is_regular_file(fs::path(c) / "sprites.txt", ec)) return c;
  return candidates.empty() ? "assets" : candidates.back();
}

}  // namespace zv::sdl
