// Level-screen furniture: the level timer time_stg_o, the Skip control
// objectSkipLevel and the give-up control giveup_o.
#include <cmath>

#include "game/text.h"
#include "platform/number_text.h"
#include "puzzle/completion.h"
#include "puzzle/level_actions.h"
#include "puzzle/level_screen.h"

namespace zv {

void LevelTimer::on_create(Object& self) {
  self.set_timer(0, kFramesPerSecond);
  Runtime& rt = self.runtime();
  rt.create(kFadeInKind, 0, 0);
  rt.create(kStarKind, -50, 50);
  self.x = 190;
  self.y = 50;
  rt.create("objectSkipLevel", 450, 50);
  game_.state().time1 = 0;
  start_visit(game_, rt.screen_index());
}

void LevelTimer::on_timer(Object& self, int) {
  self.set_timer(0, kFramesPerSecond);
  const double seconds = game_.state().time1 += 1;
  // A screen reader hears the time every ten seconds.
  if (std::fmod(seconds, 10) == 0)
    self.runtime().say(self.runtime().screen_title() + ", time " + String_Timer(seconds));
}

void LevelTimer::on_draw(Object& self, Canvas& canvas) {
  canvas.draw_self(self);
  canvas.set_color(kWhite);
  canvas.set_font("font0");
  canvas.set_halign(HAlign::Center);
  canvas.draw_text(200, 50, whole_number_text(game_.state().time1));
}

bool SkipControl::hidden(const Object& self) const {
  return game_.state().save > self.runtime().screen_index();
}

void SkipControl::on_create(Object& self) {
  if (hidden(self)) self.runtime().destroy(self);
}

void SkipControl::on_pointer_pressed(Object& self) {
  if (hidden(self)) {
    self.runtime().destroy(self);
    return;
  }
  end_level(game_, LevelEnd::Skipped);
  self.runtime().each("objectSkipLevel", [](Object& o) { o.runtime().destroy(o); });
}

void GiveUpControl::on_pointer_released(Object&) {
  end_level(game_, LevelEnd::GivenUp);  // nothing once already won (or given up)
}

}  // namespace zv
