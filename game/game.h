#pragma once
// What every object of the game is handed: the runtime, the game state
// record, the player's records, the settings and the levels. app/App owns
// it, registers every kind and screen, and starts the game.

#include <string>
#include <string_view>

#include "game/names.h"
#include "game/records.h"
#include "game/settings.h"
#include "game/state.h"
#include "platform/runtime.h"

namespace zv {

struct LevelContent;  // puzzle/levels.h

// The sound switch's notice.
inline const char* sound_notice_text(bool muted) { return muted ? "Sound Off" : "Sound On"; }

class Game {
 public:
  Game(Runtime& runtime, GameSettings settings, const LevelContent& levels)
      : runtime_(runtime), settings_(std::move(settings)), levels_(levels) {}

  Runtime& runtime() const { return runtime_; }
  GameState& state() { return state_; }
  const GameState& state() const { return state_; }
  Records& records() { return records_; }
  const Records& records() const { return records_; }
  const GameSettings& settings() const { return settings_; }
  const LevelContent& levels() const { return levels_; }

  // Turns music and sounds off or on, keeps the choice in records.ini and
  // shows a short notice on the screen ("Sound Off", "Sound On"). False, and
  // nothing changes, while the start-up has not read the records yet.
  bool set_muted(bool muted) {
    if (files_unread()) return false;
    records_.muted = muted;
    runtime_.audio().set_muted(muted);
    write_records(runtime_, records_);
    runtime_.each(kSoundNoticeKind, [this](Object& old) { runtime_.destroy(old); });  // one at a time
    if (runtime_.has_kind(kSoundNoticeKind)) runtime_.create(kSoundNoticeKind, 0, 0);
    runtime_.say(sound_notice_text(muted));  // for a screen reader too
    return true;
  }

  // Vibration on a slide and a solve (game/vibration.h): on unless the
  // player switched it off.
  bool vibration_on() const { return vibration_on_; }
  void set_vibration_on(bool on) { vibration_on_ = on; }

  // The start-up screen reads the player's files two frames in; until then
  // nothing may write them and no key acts (a key held while the game
  // starts must not wipe what it has not read).
  void set_files_read(bool read) { files_read_ = read; }
  bool files_unread() const { return !files_read_ && runtime_.screen() == kStartScreen; }

 private:
  Runtime& runtime_;
  GameSettings settings_;
  GameState state_;
  Records records_;
  const LevelContent& levels_;
  bool files_read_ = false;
  bool vibration_on_ = true;
};

}  // namespace zv
