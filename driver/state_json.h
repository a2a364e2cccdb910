#pragma once
// The `state` line of the driver script: the whole observable game as JSON.
// The headless Sim and the desktop game's test mode both print it, each
// filling ServiceState from its own services.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/state.h"
#include "platform/runtime.h"

namespace zv {

// A number as JSON: whole values as integers, so 62 prints as 62, not 62.0.
nlohmann::json json_number(double value);
nlohmann::json instances_json(const Runtime& runtime);
nlohmann::json texts_json(const DrawList& list);
nlohmann::json game_state_json(const GameState& state);
// The records file as it stands in the data folder, section by section (null when there is none).
nlohmann::json records_json(const Runtime& runtime);

// What the backend's services saw since the last `state` line.
struct ServiceState {
  std::vector<std::string> playing;  // sound names, in sound-list order
  std::vector<std::string> started, stopped;
  bool muted = false;
  struct Dialog {
    int id;
    DialogKind kind;
    std::string prompt;
  };
  std::vector<Dialog> dialogs;  // open, not yet answered
  struct Request {
    int id;
    std::string url, body;
  };
  std::vector<Request> requests;  // sent since the last `state`
};

class RecordingAudio;
class RecordingDialogs;
class RecordingHttp;

// What the recording services of the headless backend saw; takes the
// started, stopped and sent journals, so the next line starts afresh.
ServiceState take_recorded_state(RecordingAudio& audio, const RecordingDialogs& dialogs,
                                 RecordingHttp& http);

// The whole `state` line, without its newline.
std::string state_line(const Runtime& runtime, const GameState& state, const ServiceState& services);

}  // namespace zv
