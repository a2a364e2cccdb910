/*
 * Plays sounds by their index in the list through SDL2_mixer channels. The constructor opens the
 * device and loads the chunks; play() notes in owner_ which sound a channel got, and is_playing()
 * and stop() search there.
 */
#include "backends/sdl/sdl_audio.h"

#include "backends/sdl/quiet_stderr.h"

#include <SDL.h>

#include <cstdio>
#include <iostream>
#include <utility>

namespace zv::sdl {

namespace {

constexpr int kChannels = 16;


bool open_device() {
  // Lives until the function returns, so the constructor's own message is still seen.
  QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  Mix_Init(MIX_INIT_OGG);
  return Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
}

}  // namespace

SdlAudio::SdlAudio(const std::vector<SoundInfo>& sounds, const std::string& asset_dir) {
  // Filled before the device is tried, so indexes stay valid with the sound off.
  for (const SoundInfo& s : sounds) names_.push_back(s.name);
  chunks_.assign(sounds.size(), nullptr);
  if (!open_device()) {
    std::cerr << "zorvanta: sound off: no audio device\n";
    return;
  }
  open_ = true;
  // Sized by the number of channels the mixer really gave.
  owner_.assign(Mix_AllocateChannels(kChannels), -1);
  for (std::size_t i = 0; i < sounds.size(); ++i)
    chunks_[i] = Mix_LoadWAV((asset_dir + "/" + sounds[i].file).c_str());
}

SdlAudio::~SdlAudio() {
  if (!open_) return;
  // Channels must stop before the chunks they play are freed.
  Mix_HaltChannel(-1);
  for (Mix_Chunk* c : chunks_)
    if (c) Mix_FreeChunk(c);
  Mix_CloseAudio();
  Mix_Quit();
}

void SdlAudio::play(int sound, bool loop) {
  if (sound < 0 || sound >= static_cast<int>(names_.size())) return;
  if (!open_ || !chunks_[sound]) return;
  // -1 takes a free channel; if there is none, the sound is dropped.
  const int channel = Mix_PlayChannel(-1, chunks_[sound], loop ? -1 : 0);
  if (channel >= 0 && channel < static_cast<int>(owner_.size())) owner_[channel] = sound;
}

bool SdlAudio::is_playing(int sound) const {
  if (!open_) return false;
  // owner_ keeps its entry after a sound ends, so the mixer is asked as well.
  for (int c = 0; c < static_cast<int>(owner_.size()); ++c)
    if (owner_[c] == sound && Mix_Playing(c)) return true;
  return false;
}

void SdlAudio::stop(int sound) {
  if (!is_playing(sound)) return;
  for (int c = 0; c < static_cast<int>(owner_.size()); ++c)
    if (owner_[c] == sound) Mix_HaltChannel(c);
}

void SdlAudio::stop_all() {
  for (int i = 0; i < static_cast<int>(names_.size()); ++i) stop(i);
}

void SdlAudio::set_muted(bool muted) {
  // Remembered even without a device, so muted() stays right.
  muted_ = muted;
  if (open_) Mix_Volume(-1, muted ? 0 : MIX_MAX_VOLUME);
}

void SdlAudio::pause(bool paused) {
  if (!open_) return;
  if (paused)
    Mix_Pause(-1);
  else
    Mix_Resume(-1);
}


}  // namespace zv::sdl
