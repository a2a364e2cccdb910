#pragma once
// What the page's live region says for a screen reader: what the game says
// (Runtime::spoken: a screen's title as it opens, a level's time every ten
// seconds). WebGame asks after each animation frame's steps; only a changed
// line is spoken.

#include <optional>
#include <string>

#include "platform/runtime.h"

namespace zv {

class Announcer {
 public:
  // The line to speak now, when it differs from the last one spoken.
  std::optional<std::string> next(const Runtime& runtime);

 private:
  std::string last_;
};

}  // namespace zv
