#pragma once
// The desktop game: an SDL window with the letterboxed screen, the game on
// the runtime with SDL-backed services, pointer, keyboard and window events,
// and the dialog overlay. The play loop (play_loop.h) drives it in real
// time; the test mode (script_mode.h) drives it frame by frame.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/host.h"
#include "backends/common/damage.h"
#include "backends/common/dir_store.h"
#include "platform/runtime.h"
#include "backends/sdl/desktop_services.h"
#include "backends/sdl/dialog_overlay.h"
#include "backends/sdl/keys_down_at_focus.h"
#include "backends/sdl/letterbox.h"
#include "backends/sdl/painter.h"
#include "backends/sdl/pointer_input.h"
#include "backends/sdl/saving_store.h"
#include "backends/sdl/sdl_audio.h"
#include "backends/sdl/window_place.h"
#include "driver/headless_services.h"

namespace zv::sdl {

// The mouse id of the pointer events the test mode pushes.
constexpr Uint32 kScriptMouse = 0x5A56;
// Shown over the game, once, when the data folder cannot take the progress.
constexpr const char* kCannotSaveNotice = "Progress cannot be saved";

struct DesktopOptions {
  std::string asset_dir;
  std::string data_dir;                // "" when there is none (nothing is saved)
  std::optional<std::uint64_t> seed;   // none: a new seed every run
  std::optional<std::string> udid;     // the device id; none: the game draws one
  std::optional<Size> window;          // none: the largest that fits the desktop
  bool vsync = true;
  bool scripted = false;               // test mode: only pushed pointer events count
  bool remember_window = false;        // window size, place and full screen kept in window.ini
  GameSettings settings;
  std::unique_ptr<HttpClient> http;    // none: every request fails
};

// SDL and its image and font libraries, from start to end of the program.
struct SdlLibraries {
  SdlLibraries();
  ~SdlLibraries();
  bool ok = false;
  std::string error;  // why not, when not ok
};

class Desktop {
 public:
  explicit Desktop(DesktopOptions options);
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }

  // Handles every pending event; false once the player closes the window.
  bool pump_events();
  // Blocks until an event comes (while minimised), then handles them all.
  bool wait_events();
  void run_frames(int count);
  // Runs the frames due by the clock (none while a dialog is open).
  void run_due_frames(double now_seconds);
  // True when the picture differs from the one shown last: a new drawing, an
  // open dialog, the notice coming or going, or a window that lost its content.
  bool needs_drawing() const;
  // Draws the last frame, the open dialog over it, and shows it.
  void render();
  // Writes what render() drew as a PNG; call between render() and present().
  bool save_png(const std::string& path);
  void present();

  bool minimised() const { return minimised_; }
  // The display's refresh rate, 60 when it does not say.
  double refresh_hz() const;
  const ScreenMapping& mapping() const { return mapping_; }
  std::uint32_t window_id() const { return SDL_GetWindowID(window_); }

  Host& host() { return *host_; }
  Runtime& runtime() { return host_->runtime(); }
  Game& game() { return host_->game(); }
  DialogOverlay& dialogs() { return *dialogs_; }
  // The test mode's journal of the sounds (null outside the test mode).
  RecordingAudio* recorded_audio() { return recorded_audio_.get(); }

 private:
  void handle(const SDL_Event& event);
  void route(const PointerEvent& event);
  void update_mapping();
  void set_minimised(bool minimised);
  void look_away();
  void toggle_fullscreen();
  SDL_Renderer* make_renderer();
  void note_windowed_place();
  void check_saving();
  bool notice_shown() const;

  enum class PointerOwner { None, Game, Dialog };

  DesktopOptions options_;
  SdlLibraries sdl_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SavingStore files_;
  DirAssets assets_;
  std::unique_ptr<Host> host_;
  std::unique_ptr<Painter> painter_;
  std::unique_ptr<SdlAudio> audio_;
  std::unique_ptr<RecordingAudio> recorded_audio_;
  std::unique_ptr<HttpClient> http_;
  std::unique_ptr<DialogOverlay> dialogs_;
  std::unique_ptr<DesktopDevice> device_;
  ScreenMapping mapping_;
  PointerInput pointer_;
  KeysDownAtFocus keys_down_at_focus_;
  PointerOwner owner_ = PointerOwner::None;
  std::vector<PointerEvent> changes_;
  bool minimised_ = false;
  WindowPlace windowed_;             // the last place and size while not full screen
  Size frame_;                       // the window manager's frame left of and above the content
  DrawList shown_;                   // what the window shows now
  bool software_ = false;            // SDL's own software renderer: draws only what changed
  bool partial_ = false;             // the last render() drew only `regions_`
  std::vector<Rect> regions_;
  bool shown_notice_ = false;
  bool shown_dialog_ = false;
  bool damaged_ = true;              // the window must be drawn whatever changed
  std::uint32_t notice_until_ = 0;   // SDL ticks; 0: never shown
  bool ok_ = false;
  std::string error_;
};

}  // namespace zv::sdl
