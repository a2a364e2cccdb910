#include "screens/sound_notice.h"

#include "screens/look.h"

namespace zv {

namespace {

// The band: in the free row between a level's board and its moves, and
// clear of every menu's buttons' texts.
constexpr double kBandTop = 760, kBandHeight = 64, kBandWidth = 300, kScreenCentre = 325;
constexpr double kFrontDepth = -2e9;  // in front of the fade-in too
constexpr const char* kBand = "black_s";   // 7 x 12, its corner as origin

class SoundNotice : public Behaviour {
 public:
  explicit SoundNotice(Game& game) : game_(game) {}
  void on_create(Object& self) override {
    self.depth = kFrontDepth;
    text_ = sound_notice_text(game_.records().muted);
  }
  // Counted in its own updates, not a frame timer: those wait while a level
  // is paused, and the notice says what M did there too.
  void on_step(Object& self) override {
    if (++frames_ > kSoundNoticeFrames) self.runtime().destroy(self);
  }
  bool acts_while_held() const override { return true; }

  void on_draw(Object&, Canvas& canvas) override {
    const double left = kScreenCentre - kBandWidth / 2;
    canvas.draw_sprite(kBand, 0, left, kBandTop, kBandWidth / 7, kBandHeight / 12, 0, 0.75);
    // The shared drawing settings are left as they were found.
    const DrawSettings before = canvas.settings();
    canvas.set_color(kWhite);
    canvas.set_font("font1");
    canvas.set_halign(HAlign::Center);
    canvas.draw_text(kScreenCentre, kBandTop + 14, text_);
    canvas.set_color(before.color);
    canvas.set_font(before.font);
    canvas.set_halign(before.halign);
  }
  void describe(FieldSink& out) const override { out.text("text", text_); }

 private:
  Game& game_;
  std::string text_;
  int frames_ = 0;
};

}  // namespace

std::unique_ptr<Behaviour> make_sound_notice(Game& game) { return std::make_unique<SoundNotice>(game); }

}  // namespace zv
