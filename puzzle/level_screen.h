#pragma once
// The objects every level screen holds besides its board: the level timer
// (counts time1, furnishes the screen), the Skip control and the give-up
// control that ends a play on the lost screen.

#include "game/game.h"

namespace zv {

class LevelTimer : public Behaviour {
 public:
  explicit LevelTimer(Game& game) : game_(game) {}
  void on_create(Object& self) override;
  void on_timer(Object& self, int timer) override;
  void on_draw(Object& self, Canvas& canvas) override;

 private:
  Game& game_;
};

class SkipControl : public Behaviour {
 public:
  explicit SkipControl(Game& game) : game_(game) {}
  void on_create(Object& self) override;
  void on_pointer_pressed(Object& self) override;

 private:
  bool hidden(const Object& self) const;
  Game& game_;
};

class GiveUpControl : public Behaviour {
 public:
  explicit GiveUpControl(Game& game) : game_(game) {}
  void on_pointer_released(Object& self) override;

 private:
  Game& game_;
};

}  // namespace zv
