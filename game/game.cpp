/*
 * Fills the runtime with everything the game needs, then starts it. load reads the screen layouts
 * and the levels, registers the object kinds and adds the screens last, because each placement is
 * checked against the kinds already registered. It stops at the first failure with false and a
 * text in *error. start opens goto_room, so it needs a load that succeeded.
 */
#include "game/game.h"

#include "daily/kinds.h"
#include "game/layouts.h"
#include "puzzle/levels.h"

namespace zv {

std::string level_screen_name(int level) {
  return level <= 20 ? "room" + std::to_string(level) : "room_" + std::to_string(level);
}

Game::Game(Runtime& runtime, GameSettings settings)
    : runtime_(runtime), settings_(std::move(settings)), levels_(std::make_unique<LevelContent>()) {}

Game::~Game() = default;

bool Game::load(std::string* error) {
  // A caller may pass null; the local string then takes the text, so later steps can write to
  // *error unchecked.
  std::string ignored;
  if (!error) error = &ignored;
  auto text = runtime_.assets().read("screens.txt");
  if (!text) {
    *error = "screens.txt is missing from the assets";
    return false;
  }
  auto layouts = parse_layouts(*text, error);
  if (!layouts) return false;
  auto levels = load_levels(runtime_.assets(), error);
  if (!levels) return false;
  // Replaced only once both files have been read, so a failed read leaves the earlier levels in
  // place.
  levels_ = std::move(levels);

  register_startup_kinds(runtime_, *this);
  register_puzzle_kinds(runtime_, *this);
  register_effect_kinds(runtime_, *this);
  register_screen_kinds(runtime_, *this);
  register_leaderboard_kinds(runtime_, *this);
  for (KindDef& kind : daily_kinds(*this)) runtime_.add_kind(std::move(kind));

  // Screen order: goto_room, then level N at index N, then every other screen.
  std::vector<ScreenLayout> order;
  for (const ScreenLayout& s : layouts->screens)
    if (s.name == "goto_room") order.push_back(s);
  if (order.empty()) {
    *error = "screens.txt: no [goto_room]";
    return false;
  }
  for (const Level& level : levels_->levels) {
    // Objects keep this order: the shared ones before, the level's own, the shared ones after.
    ScreenLayout screen{level_screen_name(level.number), layouts->level_before};
    for (const Placement& p : level_placements(level)) screen.objects.push_back(p);
    for (const Placement& p : layouts->level_after) screen.objects.push_back(p);
    order.push_back(std::move(screen));
  }
  for (const ScreenLayout& s : layouts->screens)
    if (s.name != "goto_room") order.push_back(s);

  // A bad placement ends the loading midway; kinds and screens added before it stay in the
  // runtime.
  for (const ScreenLayout& s : order) {
    for (const Placement& p : s.objects) {
      if (!runtime_.has_kind(p.kind)) {
        *error = "screens.txt: unknown object kind " + p.kind + " on " + s.name;
        return false;
      }
      if (!p.sprite.empty() && !runtime_.catalogue().sprite(p.sprite)) {
        *error = "screens.txt: unknown sprite " + p.sprite + " on " + s.name;
        return false;
      }
    }
    runtime_.add_screen(s);
  }
  return true;
}

void Game::start() { runtime_.start("goto_room"); }

}  // namespace zv
