/*
 * Turns level texts into Level values and lists the objects each one puts on its screen. Loading
 * is all or nothing: the first missing or unparsable file ends it with a null result.
 */
#include "puzzle/levels.h"


namespace zv {

const Level* LevelContent::level(int number) const {
  if (number < 1 || number > static_cast<int>(levels.size())) return nullptr;
  return &levels[number - 1];
}

Level make_level(int number, LevelFile file) {
  Level level{number, std::move(file), {}};
  // Reads level.file, since the parameter has already been moved from.
  for (const PlacedColour& g : level_goal(level.file))
    level.goal.push_back({std::string(colour_kind(g.colour)), double(g.x), double(g.y), g.colour});
  return level;
}

std::string controller_kind(int level) { return "control_" + std::to_string(level); }

std::unique_ptr<LevelContent> load_levels(const AssetSource& assets, std::string* error) {
  auto content = std::make_unique<LevelContent>();
  for (int n = 1; n <= 45; ++n) {
    const std::string name = level_file_name(n);
    auto text = assets.read("levels/" + name);
    if (!text) {
      if (error) *error = name + ": missing from assets/levels";
      return nullptr;
    }
    LevelParse parsed = parse_level(*text, name);
    if (!parsed.level) {
      if (error) *error = parsed.error;
      return nullptr;
    }
    Level level = make_level(n, std::move(*parsed.level));
    level.gives_hints = true;
    // Pushing in number order, with no gaps, is what lets level() index by number - 1.
    content->levels.push_back(std::move(level));
  }
  return content;
}

// The controller goes first because the goal marks, placed last, look up its play when they are
// created.
std::vector<Placement> level_placements(const Level& level) {
  std::vector<Placement> out;
  out.push_back({controller_kind(level.number), 0, 0, ""});
  for (const PlacedColour& b : level_blocks(level.file))
    out.push_back({std::string(colour_kind(b.colour)), double(b.x), double(b.y), ""});
  ScreenPoint m = level_marker(level.file);
  out.push_back({"object4", double(m.x), double(m.y), ""});
  out.push_back({"goal_marks_o", 0, 0, ""});
  return out;
}

}  // namespace zv
