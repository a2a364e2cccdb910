// Total-time labels and captions.
#include "screens/labels.h"

#include <array>

#include "game/text.h"
#include "screens/look.h"

namespace zv {

namespace {

// The two numbers are where the text is drawn; the sprite, where there is one, follows the label's
// own position.
constexpr std::array<LabelRow, 5> kLabels{{
    {"time_m1", true, 327, 65},
    {"time_m2", true, 460, 65},
    {"time_hs", true, 307, 65},
    {"time_title_m2_s", true, 432, 65},
    {"time_title_m2_s1", false, 455, 63},
}};

constexpr std::array<CaptionRow, 1> kCaptions{{
    {"sending_text_o", "Sending..."},
}};

// The text is made once: a later change of the total shows on the next screen.
class TimeLabel : public Behaviour {
 public:
  TimeLabel(Game& game, const LabelRow& row) : game_(game), row_(row) {}

  // Creating a label also starts the music, so a screen needs no other call for it. Several labels
  // on one screen are harmless, since start_music checks first.
  void on_create(Object& self) override {
    start_music(self.runtime());
    text_ = String_Timer(game_.state().fintimer);
  }

  void on_draw(Object& self, Canvas& canvas) override {
    // The sprite is drawn before the text, which would otherwise be covered.
    if (row_.draws_sprite) canvas.draw_self(self);
    use_label_style(canvas, self.runtime());
    canvas.draw_text(row_.text_x, row_.text_y, text_);
  }

  // Reports the text kept since creation, not the total as it stands now.
  void describe(FieldSink& out) const override { out.text("text", text_); }

 private:
  Game& game_;
  const LabelRow& row_;
  std::string text_;
};

// Unlike a time label, a caption is drawn at its object's own position, so moving the object moves
// the text.
class Caption : public Behaviour {
 public:
  explicit Caption(const CaptionRow& row) : row_(row) {}

  void on_draw(Object& self, Canvas& canvas) override {
    use_label_style(canvas, self.runtime());
    canvas.draw_text(self.x, self.y, row_.text);
  }

 private:
  const CaptionRow& row_;
};

}  // namespace

std::span<const LabelRow> label_table() { return kLabels; }
std::span<const CaptionRow> caption_table() { return kCaptions; }

std::unique_ptr<Behaviour> make_time_label(Game& game, const LabelRow& row) {
  return std::make_unique<TimeLabel>(game, row);
}

std::unique_ptr<Behaviour> make_caption(const CaptionRow& row) { return std::make_unique<Caption>(row); }

// Runs each time a time label is created; without the check every new label would start the sound
// again.
void start_music(Runtime& rt) {
  if (!rt.sound_playing(kMusic)) rt.play_sound(kMusic, true);
}

}  // namespace zv
