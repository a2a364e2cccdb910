/*
 * Returns each newly shown line once by remembering its number; an empty line is passed over
 * silently.
 */
#include "backends/web/announcer.h"

namespace zv {

std::optional<std::string> Announcer::next(const Runtime& runtime) {
  const Runtime::SpokenLine& line = runtime.spoken_shown();
  if (line.number == last_) return std::nullopt;
  last_ = line.number;
  if (line.words.empty()) return std::nullopt;
  return line.words;
}

}  // namespace zv
