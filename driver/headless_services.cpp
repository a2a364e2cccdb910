/*
 * Stands in for the sound, HTTP, dialog and device services when a script drives the game. Sounds
 * are voices with seconds left, which advance counts down; the recorders keep lists that the take_
 * methods hand over and empty, so each entry is reported once.
 */
#include "driver/headless_services.h"

#include <algorithm>
#include <utility>

#include "backends/common/fresh_seed.h"

namespace zv {

void HeadlessAudio::play(int sound, bool loop) {
  if (sound < 0 || sound >= static_cast<int>(sounds_.size())) return;
  // Playing a sound again adds a second voice beside the first; stop removes them all.
  voices_.push_back({sound, loop, sounds_[sound].seconds});
}

bool HeadlessAudio::is_playing(int sound) const {
  return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.sound == sound; });
}

void HeadlessAudio::stop(int sound) {
  if (!is_playing(sound)) return;
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [&](const Voice& v) { return v.sound == sound; }),
                voices_.end());
}

void HeadlessAudio::stop_all() {
  for (int i = 0; i < static_cast<int>(sounds_.size()); ++i) stop(i);
}

void HeadlessAudio::advance(double seconds) {
  for (Voice& v : voices_) {
    v.left -= seconds;
    // Adds the length instead of setting it, to keep the loop in time: a 2 second sound at -0.01
    // goes on with 1.99 left.
    if (v.loop && v.left <= 0) v.left += sounds_[v.sound].seconds;
  }
  // A small tolerance so that a length of exactly N frames ends after N frames.
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [](const Voice& v) { return !v.loop && v.left <= 1e-9; }),
                voices_.end());
}

RecordingAudio::RecordingAudio(const std::vector<SoundInfo>& sounds, Audio& audio) : audio_(audio) {
  for (const SoundInfo& s : sounds) names_.push_back(s.name);
}

void RecordingAudio::play(int sound, bool loop) {
  // An index outside the list is neither noted nor handed on.
  if (sound < 0 || sound >= static_cast<int>(names_.size())) return;
  started_.push_back(names_[sound]);
  audio_.play(sound, loop);
}

void RecordingAudio::stop(int sound) {
  // Asked before the stop is handed on, so that stopped_ lists just the sounds that were really
  // playing.
  if (sound < 0 || sound >= static_cast<int>(names_.size()) || !audio_.is_playing(sound)) return;
  audio_.stop(sound);
  stopped_.push_back(names_[sound]);
}

void RecordingAudio::stop_all() {
  // Goes through stop one by one, so that each sound cut off is noted by name.
  for (int i = 0; i < static_cast<int>(names_.size()); ++i) stop(i);
}

std::vector<std::string> RecordingAudio::playing() const {
  std::vector<std::string> out;
  for (int i = 0; i < static_cast<int>(names_.size()); ++i)
    if (audio_.is_playing(i)) out.push_back(names_[i]);
  return out;
}

std::vector<std::string> RecordingAudio::take_started() { return std::exchange(started_, {}); }
std::vector<std::string> RecordingAudio::take_stopped() { return std::exchange(stopped_, {}); }

std::vector<RecordingHttp::Sent> RecordingHttp::take_sent() { return std::exchange(sent_, {}); }

void RecordingDialogs::answered(int id) {
  pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                [&](const Pending& p) { return p.id == id; }),
                 pending_.end());
}

std::uint64_t HeadlessDevice::changing_seed() {
  // A given seed comes back unchanged at each call, which makes a script repeatable.
  return seed_ ? *seed_ : fresh_seed();
}

}  // namespace zv
