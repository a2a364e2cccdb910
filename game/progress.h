#pragma once
// The progress file save.ini: section "SAVE", keys "1" (progress), "2" (total
// time) and "3" (name). Read at start-up; written by level completion and by
// the lost screen; deleted by the reset. Failures are silent.

#include "game/state.h"
#include "platform/runtime.h"

namespace zv {

inline constexpr const char* kProgressFile = "save.ini";
inline constexpr const char* kProgressSection = "SAVE";

// Replaces save, fintimer and namelocal from the file when it exists.
void load_progress(Runtime& runtime, GameState& state);
// Keys "1", "2" and "3", in one open-write-close.
void write_progress(Runtime& runtime, const GameState& state);
// Key "2" alone; the other keys keep what the file held.
void write_total_time(Runtime& runtime, const GameState& state);
void delete_progress(Runtime& runtime);

}  // namespace zv
