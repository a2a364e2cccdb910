#pragma once
// What the page's live region says for a screen reader: what the game says
// (Runtime::spoken: a screen's title as it opens, the control the keyboard's
// focus moves to, a level's time every ten seconds), once the canvas shows
// it (Runtime::spoken_shown). WebGame asks after each animation frame it
// drew; each saying is spoken once.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/runtime.h"

namespace zv {

class Announcer {
 public:
  // The line to speak now, when the game said something since the last one.
  std::optional<std::string> next(const Runtime& runtime);

 private:
  std::int64_t last_ = 0;
};

}  // namespace zv
