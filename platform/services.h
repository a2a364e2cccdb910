#pragma once
// The services a backend supplies to the runtime: audio, files, HTTP, dialogs
// and the device. Headless, SDL2 and web backends each implement these; game
// code never sees them directly, only through Runtime (runtime.h).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace zv {

// Plays the game's sound list. Sounds are numbered by their place in
// assets/sounds.txt (0 = botton, 1 = wrong_a, 2 = bg_m, ...).
class Audio {
 public:
  virtual ~Audio() = default;
  virtual void play(int sound, bool loop) = 0;
  virtual bool is_playing(int sound) const = 0;
  virtual void stop(int sound) = 0;
  virtual void stop_all() = 0;
  // Silences everything, or gives the sound back; the sounds still play
  // (and count as playing), so the game's music rules stay as they are.
  virtual void set_muted(bool /*muted*/) {}
  // Called once per simulated frame with the frame's length, for backends
  // that model time themselves (headless). Real mixers ignore it.
  virtual void advance(double /*seconds*/) {}
};

// The game's own data folder: save.ini and the install id live here.
// The game's own files are a few hundred bytes; anything larger than this is
// not the game's and is never read into memory.
inline constexpr std::size_t kMaxStoredFile = 1024 * 1024;

class FileStore {
 public:
  virtual ~FileStore() = default;
  virtual bool exists(const std::string& name) const = 0;
  // Nothing for a file that is missing, cannot be read or is larger than
  // kMaxStoredFile.
  virtual std::optional<std::string> read(const std::string& name) const = 0;
  // Replaces the file whole or not at all: a crash mid-write leaves the old
  // content. Returns false on failure.
  virtual bool write_atomic(const std::string& name, const std::string& content) = 0;
  virtual bool remove(const std::string& name) = 0;
};

// Read-only game content (levels, layouts, sprite and sound lists).
class AssetSource {
 public:
  virtual ~AssetSource() = default;
  virtual std::optional<std::string> read(const std::string& path) const = 0;
};

struct HttpRequest {
  std::string url;
  std::string body;
  std::string content_type;
};

struct HttpReply {
  int id = 0;
  int status = 0;       // request status: 0 when the request completed
  int http_status = 0;  // HTTP status code, 0 when none came
  std::string body;
  int retry_after = -1;  // seconds the reply's Retry-After asks to wait; -1 when it has none
};

class Runtime;

// Sends requests; replies go back through Runtime::post_http_reply.
class HttpClient {
 public:
  virtual ~HttpClient() = default;
  virtual void post(int id, const HttpRequest& request) = 0;
  // Called at the start of every frame, before answers are delivered.
  virtual void poll(Runtime& /*runtime*/) {}
};

enum class DialogKind { Text, YesNo };

struct DialogAnswer {
  int id = 0;
  bool accepted = false;  // text: OK pressed; yes/no: yes
  std::string text;       // entered text (text dialogs only)
};

// Shows dialogs; answers go back through Runtime::post_dialog_answer. Until
// its answer comes a dialog is open, and real time holds (app/host.h).
class DialogHost {
 public:
  virtual ~DialogHost() = default;
  virtual void ask(int id, DialogKind kind, const std::string& prompt,
                   const std::string& default_text) = 0;
};

// What became of a text handed to the player: the share sheet took it, it
// is on the clipboard, or the device can do neither.
enum class Handed { Nowhere, Shared, Copied };

class Device {
 public:
  virtual ~Device() = default;
  // The install id, when the device has one.
  virtual std::optional<std::string> unique_id() const = 0;
  virtual void keep_screen_awake() = 0;
  // A value that changes from run to run, to seed the random source.
  virtual std::uint64_t changing_seed() = 0;
  // The time now, in seconds since 1970-01-01 00:00 UTC: the puzzle of the
  // day follows the UTC date.
  virtual std::int64_t utc_seconds() const = 0;
  // A short buzz, where the device has one (a phone's browser); none by default.
  virtual bool can_vibrate() const { return false; }
  virtual void vibrate(int milliseconds) { (void)milliseconds; }
  // A line the player passes on: the device's share sheet where it has one,
  // else the clipboard.
  virtual Handed share_text(const std::string& text) { return copy_text(text); }
  // Text on the clipboard, for the player to paste elsewhere.
  virtual Handed copy_text(const std::string& /*text*/) { return Handed::Nowhere; }

  // A link that opens the game with `fragment` after the '#' of its address,
  // where the game has an address (the web); "" elsewhere. The fragment is
  // never sent to a server.
  virtual std::string link_to(const std::string& /*fragment*/) const { return {}; }
  // The fragment (after '#') of the address that opened the game; "" for none.
  virtual std::string opening_fragment() const { return {}; }
};

// Everything a backend hands to the runtime. The runtime does not own them.
struct Services {
  Audio* audio = nullptr;
  FileStore* files = nullptr;
  AssetSource* assets = nullptr;
  HttpClient* http = nullptr;
  DialogHost* dialogs = nullptr;
  Device* device = nullptr;
};

}  // namespace zv
