/*
 * Builds the one line of JSON that shows the whole game. state_line puts it together: frame and
 * screen from the runtime, the GameState fields copied to the top level, then objects, texts,
 * sounds, keys, records, dialogs and requests. The services part comes in ready as a ServiceState,
 * which take_recorded_state fills from the recording services. That call empties their journals,
 * so it belongs once before each line.
 */
#include "driver/state_json.h"

#include "driver/headless_services.h"

#include "game/records.h"

#include <cmath>
#include <cstdio>

namespace zv {

// The 9e15 limit stays below 2^53, about 9.007e15, up to which a double holds every whole number
// exactly, and it keeps the cast in range. 62.0 gives 62 and 2.5 stays 2.5; infinities and NaN
// have no JSON form and give null.
nlohmann::json json_number(double value) {
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 9e15)
    return static_cast<std::int64_t>(value);
  if (!std::isfinite(value)) return nullptr;
  return value;
}

namespace {

// Lets a behaviour add its own fields to the object of its instance. It holds a reference to that
// object, and a field named like one already there replaces it.
class JsonFields : public FieldSink {
 public:
  explicit JsonFields(nlohmann::json& out) : out_(out) {}
  void number(const std::string& name, double value) override { out_[name] = json_number(value); }
  void text(const std::string& name, const std::string& value) override { out_[name] = value; }

 private:
  nlohmann::json& out_;
};

std::string hex_color(std::uint32_t rgb) {
  // Room for the #, six digits and the closing zero; the mask keeps it to six, so 0xFF gives
  // #0000ff.
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%06x", rgb & 0xFFFFFF);
  return buf;
}

}  // namespace

nlohmann::json instances_json(const Runtime& runtime) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& o : runtime.objects()) {
    if (!o->alive()) continue;
    nlohmann::json j;
    j["kind"] = o->kind();
    j["id"] = o->id();
    j["x"] = json_number(o->x);
    j["y"] = json_number(o->y);
    j["depth"] = json_number(o->depth);
    j["sprite"] = o->sprite;
    j["image_index"] = json_number(o->image_index);
    j["alpha"] = json_number(o->alpha);
    j["xscale"] = json_number(o->xscale);
    j["yscale"] = json_number(o->yscale);
    j["angle"] = json_number(o->angle);
    j["visible"] = o->visible;
    if (o->has_outline()) {
      Rect r = o->outline();
      j["bbox"] = {json_number(r.left), json_number(r.top), json_number(r.right), json_number(r.bottom)};
    } else {
      j["bbox"] = nullptr;
    }
    if (o->behaviour()) {
      JsonFields fields(j);
      o->behaviour()->describe(fields);
    }
    list.push_back(std::move(j));
  }
  return list;
}

nlohmann::json texts_json(const DrawList& draw) {
  nlohmann::json list = nlohmann::json::array();
  for (const DrawCommand& c : draw) {
    if (const auto* t = std::get_if<TextCommand>(&c)) {
      list.push_back({{"text", t->text},
                      {"x", json_number(t->x)},
                      {"y", json_number(t->y)},
                      {"font", t->font},
                      {"halign", halign_name(t->halign)},
                      {"color", hex_color(t->color)}});
    }
  }
  return list;
}

nlohmann::json game_state_json(const GameState& s) {
  return {{"save", json_number(s.save)},
          {"fintimer", json_number(s.fintimer)},
          {"time1", json_number(s.time1)},
          {"paus", json_number(s.paus)},
          {"namelocal", s.namelocal},
          {"moves", s.visit.moves},
          {"par", s.visit.par},
          {"stars", s.visit.stars},
          {"hints", s.visit.hints}};
}

// null means there is no file store or no records file; a file without keys gives {}. A section
// gets its entry with its first key, so an empty one does not show.
nlohmann::json records_json(const Runtime& runtime) {
  const FileStore* files = runtime.files();
  auto text = files ? files->read(kRecordsFile) : std::nullopt;
  if (!text) return nullptr;
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [section, keys] : parse_ini(*text))
    for (const auto& [key, value] : keys) out[section][key] = value;
  return out;
}

std::string state_line(const Runtime& runtime, const GameState& state, const ServiceState& services) {
  using nlohmann::json;
  json j;
  j["frame"] = runtime.frame();
  j["screen"] = runtime.screen();
  j["fps"] = json_number(runtime.fps());
  // Kept in a variable because items() refers to the object it is called on, and a temporary could
  // be gone before the loop runs.
  const json record = game_state_json(state);
  for (const auto& [k, v] : record.items()) j[k] = v;
  j["instances"] = instances_json(runtime);
  j["texts"] = texts_json(runtime.draw_list());
  j["sounds"] = {{"playing", services.playing}, {"started", services.started}, {"stopped", services.stopped}};
  j["muted"] = services.muted;
  j["paused"] = runtime.hold_requested();
  // Starts as an array so that no held keys print as [].
  j["keys"] = json::array();
  for (Key k : runtime.keys_held()) j["keys"].push_back(std::string(key_name(k)));
  j["records"] = records_json(runtime);
  json dialogs = json::array();
  for (const auto& d : services.dialogs)
    dialogs.push_back({{"id", d.id}, {"kind", d.kind == DialogKind::Text ? "text" : "yesno"}, {"prompt", d.prompt}});
  j["dialogs"] = dialogs;
  json requests = json::array();
  for (const auto& r : services.requests) requests.push_back({{"id", r.id}, {"url", r.url}, {"body", r.body}});
  j["requests"] = requests;
  // Names and replies come from files and the network: bytes that are not
  // UTF-8 show as U+FFFD rather than stop the driver.
  return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Dialogs are only read, so one shows in each line as long as it is pending, while started and
// stopped sounds and sent requests are taken and show once.
ServiceState take_recorded_state(RecordingAudio& audio, const RecordingDialogs& dialogs,
                                 RecordingHttp& http) {
  ServiceState services;
  services.playing = audio.playing();
  services.started = audio.take_started();
  services.stopped = audio.take_stopped();
  services.muted = audio.muted();
  for (const auto& d : dialogs.pending()) services.dialogs.push_back({d.id, d.kind, d.prompt});
  for (auto& r : http.take_sent())
    services.requests.push_back({r.id, std::move(r.request.url), std::move(r.request.body)});
  return services;
}

}  // namespace zv
