#pragma once
// The game's text content (lists, layouts, levels) compiled into the web
// module, so that the players' build needs no file system at all: the
// module's JS stays small. The table is made by embed_assets.cmake.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services.h"

namespace zv {

struct EmbeddedFile {
  std::string_view path;  // as the game asks for it: "screens.txt", "levels/level01.txt"
  std::string_view content;
};

const std::vector<EmbeddedFile>& embedded_files();

class EmbeddedAssets : public AssetSource {
 public:
  std::optional<std::string> read(const std::string& path) const override {
    for (const EmbeddedFile& f : embedded_files())
      if (f.path == path) return std::string(f.content);
    return std::nullopt;
  }
};

}  // namespace zv
