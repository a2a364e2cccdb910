// What the records show between levels: the stars, moves and bests on the
// won screen (win_stats_o), a group's stars on its level-select screen
// (group_stars_o), the statistics screen (stats_text_o), and the sound
// switch of the menu (mute_o). Texts use font1 and leave the label style
// (white, label font, centred) in force, as every menu text does.
#include <algorithm>
#include <string>

#include "screens/records_display.h"

#include "game/text.h"
#include "screens/look.h"
#include "screens/rating.h"
#include "screens/vibration.h"

namespace zv {

void draw_rating(Canvas& canvas, int stars, double x, double y, double gap, double scale) {
  for (int i = 0; i < kMaxStars; ++i)
    canvas.draw_sprite(kRatingLook, i < stars ? 1 : 0, x + (i - 1) * gap, y, scale, scale);
}

namespace {

constexpr const char* kSmallFont = "font1";

void small_text(Canvas& canvas, const Runtime& rt, double x, double y, const std::string& text) {
  canvas.set_color(kWhite);
  canvas.set_font(kSmallFont);
  canvas.set_halign(HAlign::Center);
  canvas.draw_text(x, y, text);
  use_label_style(canvas, rt);
}

// The level just played: the stars earned, "Moves N" and the level's bests.
class WonStats : public Behaviour {
 public:
  explicit WonStats(Game& game) : game_(game) {}
  void on_draw(Object& self, Canvas& canvas) override {
    const LevelVisit& v = game_.state().visit;
    if (v.level == 0) return;  // no level played since the program started
    const Runtime& rt = self.runtime();
    double y = self.y;
    if (v.stars > 0) draw_rating(canvas, v.stars, self.x, y, 64, 1);
    y += 40;
    small_text(canvas, rt, self.x, y, "Moves " + std::to_string(v.moves));
    const LevelRecord* r = game_.records().level(v.level);
    if (!r || !r->solved) return;
    small_text(canvas, rt, self.x, y + 40, "Best Time " + String_Timer(r->best_time));
    small_text(canvas, rt, self.x, y + 80, "Fewest Moves " + std::to_string(r->fewest_moves));
  }

 private:
  Game& game_;
};

// "Stars N/15" for the group of the level-select screen it stands on.
class GroupStars : public Behaviour {
 public:
  GroupStars(Game& game, int group) : game_(game), group_(group) {}
  void on_draw(Object& self, Canvas& canvas) override {
    canvas.draw_sprite(kRatingLook, 1, self.x - 110, self.y + 18, 0.9, 0.9);
    small_text(canvas, self.runtime(), self.x + 20, self.y,
               "Stars " + std::to_string(game_.records().stars_of_group(group_)) + "/" +
                   std::to_string(5 * kMaxStars));
  }

 private:
  Game& game_;
  int group_;
};

class StatsText : public Behaviour {
 public:
  explicit StatsText(Game& game) : game_(game) {}
  void on_draw(Object& self, Canvas& canvas) override {
    const Records& r = game_.records();
    const Runtime& rt = self.runtime();
    use_label_style(canvas, rt);
    canvas.draw_text(self.x, self.y, "Statistics");
    const std::string lines[] = {
        // The progress says how many are solved, also those solved before records were kept.
        "Levels Solved " + std::to_string(solved()) + "/" + std::to_string(kRecordLevels),
        "Stars " + std::to_string(r.total_stars()) + "/" + std::to_string(kRecordLevels * kMaxStars),
        "Total Moves " + std::to_string(static_cast<long long>(r.total_moves)),
        "Hints Used " + std::to_string(static_cast<long long>(r.total_hints)),
        "Best Total Time " + String_Timer(r.best_total_time()),
        "Time Played " + String_Timer(r.time_played),
    };
    double y = self.y + 100;
    for (const std::string& line : lines) {
      small_text(canvas, rt, self.x, y, line);
      y += 70;
    }
  }

 private:
  int solved() const {
    const double save = game_.state().save;
    const int by_progress = save >= 1 && save <= kRecordLevels + 1 ? static_cast<int>(save) - 1 : 0;
    return std::max(by_progress, game_.records().solved_count());
  }
  Game& game_;
};

// Music and sounds off and on; its look's frame shows which.
class MuteControl : public Behaviour {
 public:
  explicit MuteControl(Game& game) : game_(game) {}
  void on_create(Object& self) override {
    show(self);
    add_vibration_switch(game_, self.x, self.y);
  }
  void on_pointer_released(Object& self) override {
    game_.set_muted(!game_.records().muted);
    self.runtime().play_sound(kClick);
    show(self);
  }
  void on_step(Object& self) override { show(self); }  // M may switch it too

 private:
  void show(Object& self) const {
    self.image_speed = 0;
    self.image_index = game_.records().muted ? 1 : 0;
  }
  Game& game_;
};

}  // namespace

std::unique_ptr<Behaviour> make_won_stats(Game& game) { return std::make_unique<WonStats>(game); }
std::unique_ptr<Behaviour> make_group_stars(Game& game, int group) { return std::make_unique<GroupStars>(game, group); }
std::unique_ptr<Behaviour> make_stats_text(Game& game) { return std::make_unique<StatsText>(game); }
std::unique_ptr<Behaviour> make_mute_control(Game& game) { return std::make_unique<MuteControl>(game); }

}  // namespace zv
