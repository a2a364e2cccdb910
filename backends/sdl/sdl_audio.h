#pragma once
// The game's sounds through SDL2_mixer: the sound list is loaded at start in
// its order, each play takes a free channel, and the channels remember which
// sound they play so that one sound can be tested and stopped by its number.
// Without an audio device every call is a silent no-op.

#include <SDL_mixer.h>

#include <string>
#include <vector>

#include "platform/catalogue.h"
#include "platform/services.h"

namespace zv::sdl {

class SdlAudio : public Audio {
 public:
  // Opens the mixer and loads every sound of `sounds` from asset_dir.
  SdlAudio(const std::vector<SoundInfo>& sounds, const std::string& asset_dir);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  void play(int sound, bool loop) override;
  bool is_playing(int sound) const override;
  void stop(int sound) override;
  void stop_all() override;

  // Holds and resumes every channel (while the window is minimised).
  void pause(bool paused);
  // Volume 0 on every channel while muted; the sounds go on playing silently.
  void set_muted(bool muted) override;
  bool muted() const { return muted_; }

 private:
  bool open_ = false;
  std::vector<std::string> names_;
  std::vector<Mix_Chunk*> chunks_;
  std::vector<int> owner_;  // the sound each channel last started, -1 for none
  bool muted_ = false;
};

}  // namespace zv::sdl
