/*
 * Builds the game on a runtime from text assets. load() reads the layouts, the control names and
 * the levels, registers the kinds with their spoken names, installs the key listener, then puts
 * the screens together and registers them; start() opens the start-up screen and so needs a load()
 * that returned true. The kinds must come before the screens, because each placement is checked
 * against the kinds already registered.
 */
#include "app/app.h"

#include "app/control_names.h"
#include "app/keyboard.h"
#include "app/layouts.h"
#include "puzzle/level_actions.h"

namespace zv {

namespace {

// "Level {level}" -> "Level 7".
std::string level_title(std::string title, int number) {
  const std::string mark = "{level}";
  if (const std::size_t at = title.find(mark); at != std::string::npos) title.replace(at, mark.size(), std::to_string(number));
  return title;
}

}  // namespace

// game_ is handed the LevelContent itself, still empty here, so load() fills that object through
// the pointer; a new allocation would leave game_ referring to the old one.
App::App(Runtime& runtime, GameSettings settings)
    : levels_(std::make_unique<LevelContent>()), game_(runtime, std::move(settings), *levels_) {}

bool App::load(std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;
  Runtime& rt = runtime();
  auto text = rt.assets().read("screens.txt");
  if (!text) {
    *error = "screens.txt is missing from the assets";
    return false;
  }
  auto layouts = parse_layouts(*text, error);
  if (!layouts) return false;
  auto names_text = rt.assets().read("control_names.txt");
  if (!names_text) {
    *error = "control_names.txt is missing from the assets";
    return false;
  }
  auto names = parse_control_names(*names_text, error);
  if (!names) return false;
  auto levels = load_levels(rt.assets(), error);
  if (!levels) return false;
  *levels_ = std::move(*levels);

  // The kinds can be listed only now: the level controllers among them are made from the levels
  // just stored, one for each.
  for (KindDef& kind : game_kinds(game_)) {
    kind.spoken = spoken_names_for(*names, kind.name);
    rt.add_kind(std::move(kind));
  }
  install_keyboard(game_);

  // Screen order: the start-up screen, then level N at index N, then every
  // other screen. (The layouts are moved, not copied: this runs at every start.)
  std::vector<ScreenLayout> order, others;
  for (ScreenLayout& s : layouts->screens) (s.name == kStartScreen ? order : others).push_back(std::move(s));
  if (order.empty()) {
    *error = std::string("screens.txt: no [") + kStartScreen + "]";
    return false;
  }
  for (const Level& level : levels_->levels) {
    ScreenLayout screen{level_screen_name(level.number), layouts->level_before, level_title(layouts->level_title, level.number)};
    for (Placement& p : level_placements(level)) screen.objects.push_back(std::move(p));
    // Copied, since the same furniture goes on each level screen; the level's own objects above
    // come from a temporary and may be moved.
    for (const Placement& p : layouts->level_after) screen.objects.push_back(p);
    order.push_back(std::move(screen));
  }
  for (ScreenLayout& s : others) order.push_back(std::move(s));

  for (ScreenLayout& s : order) {
    if (s.title.empty()) {
      *error = "screens.txt: " + s.name + " has no title";
      return false;
    }
    for (const Placement& p : s.objects) {
      if (!rt.has_kind(p.kind)) {
        *error = "screens.txt: unknown object kind " + p.kind + " on " + s.name;
        return false;
      }
      if (!p.sprite.empty() && !rt.catalogue().sprite(p.sprite)) {
        *error = "screens.txt: unknown sprite " + p.sprite + " on " + s.name;
        return false;
      }
    }
    rt.add_screen(std::move(s));
  }
  return true;
}

void App::start() { runtime().start(kStartScreen); }

void App::pause_by_itself() { pause_level(game_); }

}  // namespace zv
