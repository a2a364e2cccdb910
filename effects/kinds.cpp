// Decoration that brings screens to life: twinkling stars, the fade-in from
// black of level screens and fireworks (the planets are a plain look).
#include <cmath>

#include "effects/effects.h"

namespace zv {

namespace {

// Grows for 51 frames, shrinks for 50, then reappears somewhere else on the
// screen as a new star of the same kind. Drifts left all along.
class Star : public Behaviour {
 public:
  Star(std::string kind, int start_delay) : kind_(std::move(kind)), start_delay_(start_delay) {}

  void on_create(Object& self) override {
    self.alpha = 0;
    self.xscale = self.yscale = 0;
    numb_ = 0;
    self.set_timer(0, start_delay_);
  }

  void on_step(Object& self) override { self.x -= 0.1; }

  void on_timer(Object& self, int) override {
    switch (phase_) {
      case Phase::Grow:
        self.alpha += 0.02;
        self.xscale = self.yscale = self.xscale + 0.01;
        self.angle += 1;
        if (++numb_ > 50) phase_ = Phase::Shrink;
        break;
      case Phase::Shrink:
        self.alpha -= 0.01;
        self.xscale = self.yscale = self.xscale - 0.01;
        self.angle += 1;
        if (--numb_ == 1) phase_ = Phase::Respawn;
        break;
      case Phase::Respawn: {
        Runtime& rt = self.runtime();
        int x = rt.random_int(1, static_cast<int>(kScreenWidth));
        int y = rt.random_int(1, static_cast<int>(kScreenHeight));
        rt.destroy(self);
        rt.create(kind_, x, y);
        return;
      }
    }
    self.set_timer(0, 1);
  }

  void describe(FieldSink& out) const override {
    out.number("numb", numb_);
    out.text("phase", phase_ == Phase::Grow ? "grow" : phase_ == Phase::Shrink ? "shrink" : "respawn");
  }

 private:
  enum class Phase { Grow, Shrink, Respawn };
  std::string kind_;
  int start_delay_;
  int numb_ = 0;
  Phase phase_ = Phase::Grow;
};

// Covers the screen in black and fades out over ten frames.
class FadeIn : public Behaviour {
 public:
  void on_create(Object& self) override {
    self.x = self.y = 0;
    self.xscale = self.yscale = 100;
    self.alpha = 1;
    self.set_timer(0, 1);
  }

  void on_timer(Object& self, int) override {
    if (nearly_zero_or_less(self.alpha)) {
      self.runtime().destroy(self);
      return;
    }
    self.alpha -= 0.1;
    self.set_timer(0, 1);
  }
};

// Bursts with a bang after `first` frames and then every `period` frames; the
// burst animation holds its last frame until the next burst.
class Firework : public Behaviour {
 public:
  Firework(int first, int period) : first_(first), period_(period) {}

  void on_create(Object& self) override {
    self.runtime().play_sound("explosion");
    self.set_timer(0, first_);
  }

  void on_timer(Object& self, int) override {
    self.runtime().play_sound("explosion");
    self.set_sprite("saadat_2");
    self.set_timer(0, period_);
  }

  void on_animation_end(Object& self) override {
    const SpriteInfo* look = self.runtime().catalogue().sprite(self.sprite);
    self.image_speed = 0;
    self.image_index = look ? look->frames - 1 : 0;
  }

 private:
  int first_, period_;
};

}  // namespace

std::unique_ptr<Behaviour> make_star(std::string kind, int start_delay) {
  return std::make_unique<Star>(std::move(kind), start_delay);
}
std::unique_ptr<Behaviour> make_fade_in() { return std::make_unique<FadeIn>(); }
std::unique_ptr<Behaviour> make_firework(int first, int period) { return std::make_unique<Firework>(first, period); }

}  // namespace zv
