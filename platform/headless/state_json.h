#pragma once
// The `state` line of the headless driver: the whole observable game as JSON.

#include <nlohmann/json.hpp>

#include "game/state.h"
#include "platform/runtime.h"

namespace zv {

// A number as JSON: whole values as integers, so 62 prints as 62, not 62.0.
nlohmann::json json_number(double value);
nlohmann::json instances_json(const Runtime& runtime);
nlohmann::json texts_json(const DrawList& list);
nlohmann::json game_state_json(const GameState& state);

}  // namespace zv
