#include "backends/web/announcer.h"

namespace zv {

std::optional<std::string> Announcer::next(const Runtime& runtime) {
  const std::string& line = runtime.spoken();
  if (line.empty() || line == last_) return std::nullopt;
  last_ = line;
  return line;
}

}  // namespace zv
