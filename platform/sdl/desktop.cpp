/*
 * Starts SDL, a window and a renderer, builds the services, the runtime and the game on them, then
 * carries SDL events in and pictures out. The constructor stops at the first failure with the
 * reason in error_, and sets ok_ only at its very end. Mouse and finger events become pointer
 * events in handle(), and route() gives each to the dialog or to the runtime, which queues it for
 * its next frame. Drawing goes from the runtime's draw list through render() to present().
 */
#include "platform/sdl/desktop.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include "platform/sdl/dialog_view.h"

namespace zv::sdl {

SdlLibraries::SdlLibraries() {
  // The game itself decides when the screen saver stays off (Device::keep_screen_awake).
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // Returning early still leaves a constructed object, so the destructor runs after a failed start
  // too and must cope with libraries that never came up.
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return;
  IMG_Init(IMG_INIT_PNG);
  ok = TTF_Init() == 0;
}

SdlLibraries::~SdlLibraries() {
  if (TTF_WasInit()) TTF_Quit();
  IMG_Quit();
  SDL_Quit();
}

Desktop::Desktop(DesktopOptions options)
    : options_(std::move(options)), files_(options_.data_dir), assets_(options_.asset_dir) {
  files_.remove_stale_temporaries();
  if (!sdl_.ok) {
    error_ = std::string("SDL did not start: ") + SDL_GetError();
    return;
  }
  auto catalogue = load_catalogue(assets_, &error_);
  if (!catalogue) return;
  catalogue_ = std::move(*catalogue);

  Size size = options_.window.value_or(Size{});
  // Without a size from the options the window is fitted to the first display; 650 by 1200 stands
  // in when SDL cannot report that display's bounds.
  if (!options_.window) {
    SDL_Rect usable{0, 0, 650, 1200};
    SDL_GetDisplayUsableBounds(0, &usable);
    size = initial_window_size({usable.w, usable.h});
  }
  window_ = SDL_CreateWindow("Zorvanta", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    error_ = std::string("no window: ") + SDL_GetError();
    return;
  }
  SDL_SetWindowMinimumSize(window_, 130, 240);
  const Uint32 vsync = options_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | vsync);
  // Falls back from an accelerated renderer to whichever driver SDL picks, then to software
  // without vsync, so a caller cannot count on present() waiting for the display.
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, vsync);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    error_ = std::string("no renderer: ") + SDL_GetError();
    return;
  }
  // SDL turns text input on by default; the name prompt turns it on when it opens.
  SDL_StopTextInput();
  update_mapping();

  painter_ = std::make_unique<Painter>(renderer_, catalogue_, options_.asset_dir);
  audio_ = std::make_unique<SdlAudio>(catalogue_.sounds, options_.asset_dir);
  http_ = options_.http ? std::move(options_.http) : std::make_unique<FailingHttp>();
  // The callback looks up runtime_ when an answer comes, not now: the runtime is only made further
  // down, since it needs the dialogs among its services.
  dialogs_ = std::make_unique<DialogOverlay>([this](const DialogAnswer& a) { runtime_->post_dialog_answer(a); });
  device_ = std::make_unique<DesktopDevice>(options_.udid, options_.seed);

  Services services;
  services.audio = audio_.get();
  services.files = &files_;
  services.assets = &assets_;
  services.http = http_.get();
  services.dialogs = dialogs_.get();
  services.device = device_.get();
  // The runtime keeps these raw pointers, so every service must outlive it. The catalogue is
  // copied in, leaving catalogue_ intact for the painter.
  runtime_ = std::make_unique<Runtime>(services, catalogue_);
  game_ = std::make_unique<Game>(*runtime_, options_.settings);
  if (!game_->load(&error_)) return;
  game_->start();
  ok_ = true;
}

Desktop::~Desktop() {
  // The game goes before the services it uses, the renderer before its window.
  game_.reset();
  // Members not reset here, such as http_, device_ and sdl_, go after this body ends, so SDL
  // itself shuts down once the window is gone.
  runtime_.reset();
  dialogs_.reset();
  audio_.reset();
  painter_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

void Desktop::update_mapping() {
  Size window, output;
  SDL_GetWindowSize(window_, &window.w, &window.h);
  // On a high-density display the output can have more pixels than the window has units, say 1300
  // by 2400 for 650 by 1200. If SDL cannot tell, the two count as equal.
  if (SDL_GetRendererOutputSize(renderer_, &output.w, &output.h) != 0) output = window;
  mapping_ = ScreenMapping(window, output);
}

bool Desktop::pump_events() {
  update_mapping();
  SDL_Event e;
  bool running = true;
  while (SDL_PollEvent(&e)) {
    // Quitting does not cut the loop short: the rest of the queue is still handled, and the caller
    // learns of it from the result.
    if (e.type == SDL_QUIT) running = false;
    handle(e);
  }
  return running;
}

bool Desktop::wait_events() {
  SDL_Event e;
  // Blocks until something happens. A failed wait returns true, so it is not mistaken for the
  // player quitting.
  if (!SDL_WaitEvent(&e)) return true;
  if (e.type == SDL_QUIT) return false;
  handle(e);
  return pump_events();
}

namespace {

// Under a script the real mouse (wherever the X server put it) must not
// stir the game.
bool real_pointer(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return e.button.which != kScriptMouse;
    case SDL_MOUSEMOTION: return e.motion.which != kScriptMouse;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: return true;
    default: return false;
  }
}

}  // namespace

void Desktop::handle(const SDL_Event& e) {
  if (options_.scripted && real_pointer(e)) return;
  changes_.clear();
  // Pointer input ends here, so the dialog gets it only through route(), never as a raw event
  // below.
  if (pointer_.handle(e, mapping_, &changes_)) {
    for (const PointerEvent& p : changes_) route(p);
    return;
  }
  switch (e.type) {
    case SDL_KEYDOWN:
      // Key repeats are left out, or holding F11 would flip the window back and forth.
      if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
        toggle_fullscreen();
        return;
      }
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          set_minimised(true);
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
          set_minimised(false);
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          update_mapping();
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          if (options_.scripted) break;  // a script's pointer is its own
          changes_.clear();
          // The button may come up over another window, where no release reaches this one, so the
          // press is ended here. Going through route() also clears owner_.
          pointer_.release(&changes_);
          for (const PointerEvent& p : changes_) route(p);
          break;
        default:
          break;
      }
      return;
    case SDL_APP_WILLENTERBACKGROUND:
      set_minimised(true);
      return;
    case SDL_APP_DIDENTERFOREGROUND:
      set_minimised(false);
      return;
    default:
      break;
  }
  dialogs_->handle_event(e);
}

void Desktop::route(const PointerEvent& p) {
  // A press belongs to what was shown when it went down: a press that
  // opened a dialog still ends in the game, and the game gets nothing of
  // presses made on the dialog.
  if (p.phase == PointerPhase::Down) owner_ = dialogs_->open() ? PointerOwner::Dialog : PointerOwner::Game;
  // With no press under way, plain moves go to whatever shows now.
  const PointerOwner to = owner_ != PointerOwner::None ? owner_
                          : dialogs_->open()          ? PointerOwner::Dialog
                                                      : PointerOwner::Game;
  // Cleared only after the receiver is chosen, so the release itself still reaches the owner of
  // the press.
  if (p.phase == PointerPhase::Up) owner_ = PointerOwner::None;
  if (to == PointerOwner::Dialog)
    dialogs_->pointer(p);
  else
    runtime_->post_pointer(p);
}

void Desktop::set_minimised(bool minimised) {
  // SDL can report one change by several events, such as minimised and hidden; the audio is told
  // only once.
  if (minimised == minimised_) return;
  minimised_ = minimised;
  audio_->pause(minimised);
}

void Desktop::toggle_fullscreen() {
  const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  update_mapping();
}

void Desktop::run_frames(int count) {
  for (int i = 0; i < count; ++i) runtime_->run_frame();
}

void Desktop::render() {
  painter_->begin(mapping_);
  painter_->draw(runtime_->draw_list());
  // Drawn last to lie over the game, and timed by SDL's clock because the game's frames stand
  // still while a dialog is open.
  if (dialogs_->open()) draw_dialog(*dialogs_, *painter_, SDL_GetTicks());
  painter_->end();
}

// Call between render() and present(): SDL does not promise the drawn pixels after presenting.
bool Desktop::save_png(const std::string& path) {
  const Size out = mapping_.output();
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, out.w, out.h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!shot) return false;
  SDL_RenderSetClipRect(renderer_, nullptr);
  bool saved = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0 &&
               IMG_SavePNG(shot, path.c_str()) == 0;
  SDL_FreeSurface(shot);
  return saved;
}

void Desktop::present() { SDL_RenderPresent(renderer_); }

double Desktop::refresh_hz() const {
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window_);
  // SDL gives a rate of 0 when it is unknown; the play loop divides by this result, so it must
  // stay above zero.
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
  return 60;
}

}  // namespace zv::sdl
