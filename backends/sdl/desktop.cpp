#include "backends/sdl/desktop.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <iostream>

#include "backends/sdl/dialog_view.h"
#include "backends/sdl/key_input.h"
#include "backends/sdl/video_start.h"

namespace zv::sdl {

SdlLibraries::SdlLibraries() {
  // The game itself decides when the screen saver stays off (Device::keep_screen_awake).
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (!start_video(&error)) return;
  IMG_Init(IMG_INIT_PNG);
  ok = TTF_Init() == 0;
  if (!ok) error = std::string("SDL_ttf did not start: ") + TTF_GetError();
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
    error_ = sdl_.error;
    return;
  }
  host_ = std::make_unique<Host>(assets_);
  if (!host_->ok()) {
    error_ = host_->error();
    return;
  }
  const Catalogue& catalogue = host_->catalogue();

  Size size = options_.window.value_or(Size{});
  if (!options_.window) {
    SDL_Rect usable{0, 0, kScreenSize.w, kScreenSize.h};
    SDL_GetDisplayUsableBounds(0, &usable);
    size = initial_window_size({usable.w, usable.h});
  }
  // The window opens where it was left, pulled back onto a display when it is on none now.
  WindowPlace place;
  const bool restore = options_.remember_window && !options_.window && load_window_place(files_, kMinimumWindow, &place);
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (restore) {
    size = {place.w, place.h};
    if (const std::vector<SDL_Rect> displays = usable_displays(); !displays.empty()) {
      place = pull_onto_display(place, displays);
      x = place.x, y = place.y;
    }
    if (place.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  window_ = SDL_CreateWindow("Zorvanta", x, y, size.w, size.h, flags);
  if (!window_) {
    error_ = std::string("no window: ") + SDL_GetError();
    return;
  }
  if (SDL_Surface* icon = IMG_Load((options_.asset_dir + "/icon.png").c_str())) {
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  }
  note_windowed_place();
  if (restore && place.fullscreen) windowed_ = place;  // the size to come back to from full screen
  renderer_ = make_renderer();
  if (!renderer_) {
    error_ = std::string("no renderer: ") + SDL_GetError();
    return;
  }
  // After the renderer: making one may make the window anew, without the hint.
  SDL_SetWindowMinimumSize(window_, kMinimumWindow.w, kMinimumWindow.h);
  // SDL turns text input on by default; the name prompt turns it on when it opens.
  SDL_StopTextInput();
  KeysDownAtFocus::listen();
  update_mapping();

  painter_ = std::make_unique<Painter>(renderer_, catalogue, options_.asset_dir);
  audio_ = std::make_unique<SdlAudio>(catalogue.sounds, options_.asset_dir);
  if (options_.scripted) recorded_audio_ = std::make_unique<RecordingAudio>(catalogue.sounds, *audio_);
  http_ = options_.http ? std::move(options_.http) : std::make_unique<FailingHttp>();
  dialogs_ = std::make_unique<DialogOverlay>([this](const DialogAnswer& a) { runtime().post_dialog_answer(a); });
  device_ = std::make_unique<DesktopDevice>(options_.udid, options_.seed);

  Services services;
  services.audio = recorded_audio_ ? static_cast<Audio*>(recorded_audio_.get()) : audio_.get();
  services.files = &files_;
  services.http = http_.get();
  services.dialogs = dialogs_.get();
  services.device = device_.get();
  ok_ = host_->start(services, options_.settings);
  if (!ok_) {
    error_ = host_->error();
    return;
  }
  check_saving();
}

Desktop::~Desktop() {
  if (ok_ && options_.remember_window) {
    // Where the window manager has put the window by now, told or not.
    SDL_PumpEvents();
    note_windowed_place();
    WindowPlace place = windowed_;
    place.fullscreen = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    save_window_place(files_, place);
  }
  // The game goes before the services it uses, the renderer before its window.
  host_.reset();
  dialogs_.reset();
  recorded_audio_.reset();
  audio_.reset();
  painter_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

namespace {

// True when the renderer's OpenGL is Mesa's software rasteriser (no GPU:
// a virtual X server, a remote desktop, a machine without a driver).
bool gl_in_software(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string(info.name).rfind("opengl", 0) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned);
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = get_string ? get_string(0x1F01 /* GL_RENDERER */) : nullptr;
  if (!name) return false;
  const std::string n(reinterpret_cast<const char*>(name));
  return n.find("llvmpipe") != std::string::npos || n.find("softpipe") != std::string::npos ||
         n.find("Software Rasterizer") != std::string::npos;
}

}  // namespace

SDL_Renderer* Desktop::make_renderer() {
  const Uint32 vsync = options_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  SDL_Renderer* r = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | vsync);
  // OpenGL drawn in software repaints the whole window for every change;
  // SDL's own software renderer can repaint and show just the changed parts
  // (damage.h), a small fraction of the work. A renderer the player chose
  // (SDL_RENDER_DRIVER) is kept.
  if (r && !SDL_GetHint(SDL_HINT_RENDER_DRIVER) && gl_in_software(r)) {
    SDL_DestroyRenderer(r);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // the window's pixels go straight to X
    r = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!r) r = SDL_CreateRenderer(window_, -1, vsync);
  if (!r) r = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  SDL_RendererInfo info;
  software_ = r && SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  return r;
}

void Desktop::update_mapping() {
  Size window, output;
  SDL_GetWindowSize(window_, &window.w, &window.h);
  if (SDL_GetRendererOutputSize(renderer_, &output.w, &output.h) != 0) output = window;
  mapping_ = ScreenMapping(window, output);
}

bool Desktop::pump_events() {
  update_mapping();
  SDL_Event e;
  bool running = true;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) running = false;
    handle(e);
  }
  return running;
}

bool Desktop::wait_events() {
  SDL_Event e;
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
  if (e.type == SDL_SYSWMEVENT) {
    if (e.syswm.msg) keys_down_at_focus_.window_system_event(*e.syswm.msg);
    return;
  }
  if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && keys_down_at_focus_.drop(e.key)) return;
  changes_.clear();
  if (pointer_.handle(e, mapping_, &changes_)) {
    for (const PointerEvent& p : changes_) route(p);
    return;
  }
  switch (e.type) {
    case SDL_KEYDOWN:
      if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
        toggle_fullscreen();
        return;
      }
      if (e.key.keysym.sym == SDLK_q && (e.key.keysym.mod & KMOD_CTRL)) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        return;
      }
      [[fallthrough]];
    case SDL_KEYUP:
      // An open dialog takes the keyboard; the game hears it otherwise.
      if (dialogs_->open()) break;
      if (auto k = key_event(e)) host_->runtime().post_key(*k);
      return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (auto k = key_event(e); k && !dialogs_->open()) host_->runtime().post_key(*k);
      return;
    case SDL_CONTROLLERDEVICEADDED:
      // Opened for as long as the program runs; SDL closes it at the end.
      SDL_GameControllerOpen(e.cdevice.which);
      return;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          set_minimised(true);
          if (!options_.scripted) look_away();
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
          set_minimised(false);
          damaged_ = true;
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // Not every window manager keeps to the minimum size it is given.
          if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) &&
              (e.window.data1 < kMinimumWindow.w || e.window.data2 < kMinimumWindow.h))
            SDL_SetWindowSize(window_, std::max(e.window.data1, kMinimumWindow.w),
                              std::max(e.window.data2, kMinimumWindow.h));
          update_mapping();
          note_windowed_place();
          damaged_ = true;
          break;
        case SDL_WINDOWEVENT_MOVED:
          note_windowed_place();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          damaged_ = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          if (!options_.scripted) look_away();  // a script's pointer and keys are its own
          break;
        default:
          break;
      }
      return;
    case SDL_APP_WILLENTERBACKGROUND:
      set_minimised(true);
      look_away();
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
  const PointerOwner to = owner_ != PointerOwner::None ? owner_
                          : dialogs_->open()          ? PointerOwner::Dialog
                                                      : PointerOwner::Game;
  if (p.phase == PointerPhase::Up) owner_ = PointerOwner::None;
  if (to == PointerOwner::Dialog)
    dialogs_->pointer(p);
  else
    runtime().post_pointer(p);
}

void Desktop::look_away() {
  // The pointer goes up where the press went (the game or the dialog); the
  // host lets go of the rest and pauses.
  changes_.clear();
  pointer_.release(&changes_);
  for (const PointerEvent& p : changes_) route(p);
  host_->focus_lost();
}

void Desktop::set_minimised(bool minimised) {
  if (minimised == minimised_) return;
  minimised_ = minimised;
  audio_->pause(minimised);
  if (!minimised) damaged_ = true;
}

void Desktop::toggle_fullscreen() {
  const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (!full) note_windowed_place();
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  update_mapping();
  damaged_ = true;
}


void Desktop::note_windowed_place() {
  if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED))
    return;
  // SDL tells where the content is; the place kept is the frame's corner,
  // which is where the window asked to be put comes back to.
  int top = 0, left = 0;
  if (SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) == 0) frame_ = {left, top};
  SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
  windowed_.x -= frame_.w;
  windowed_.y -= frame_.h;
  SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
}

void Desktop::check_saving() {
  if (files_.can_save() || notice_until_ != 0) return;
  // Said once here and once on screen; the game goes on, only without saving.
  std::cerr << "zorvanta: progress cannot be saved: "
            << (files_.folder().empty() ? std::string("there is no data folder (no home folder)")
                                        : "cannot write to " + files_.folder())
            << "\n";
  notice_until_ = std::max<std::uint32_t>(SDL_GetTicks(), 1) + 6000;
}

bool Desktop::notice_shown() const { return notice_until_ != 0 && SDL_GetTicks() < notice_until_; }

void Desktop::run_due_frames(double now_seconds) {
  host_->run_due_frames(now_seconds);
  check_saving();
}

void Desktop::run_frames(int count) {
  host_->step(count);
  check_saving();
}

bool Desktop::needs_drawing() const {
  return damaged_ || dialogs_->open() || shown_dialog_ || notice_shown() != shown_notice_ ||
         host_->runtime().draw_list() != shown_;
}

void Desktop::render() {
  const DrawList& now = runtime().draw_list();
  // The overlays, and what they leave behind, are drawn over the whole screen.
  const bool overlays = dialogs_->open() || shown_dialog_ || notice_shown() || shown_notice_;
  partial_ = false;
  if (software_ && !damaged_ && !overlays) {
    painter_->set_mapping(mapping_);
    if (auto regions = changed_regions(shown_, now, {0, 0, kScreenWidth, kScreenHeight}, [this](const DrawCommand& c) { return painter_->bounds(c); })) {
      partial_ = true;
      regions_ = std::move(*regions);
    }
  }
  shown_ = now;
  shown_notice_ = notice_shown();
  shown_dialog_ = dialogs_->open();
  damaged_ = false;
  if (partial_) {
    for (const Rect& r : regions_) {
      painter_->begin_region(mapping_, r);
      painter_->draw(shown_, r);
    }
    painter_->end();
    return;
  }
  painter_->begin(mapping_);
  painter_->draw(shown_);
  if (shown_notice_) draw_notice(*painter_, kCannotSaveNotice);
  if (dialogs_->open()) draw_dialog(*dialogs_, *painter_, SDL_GetTicks());
  painter_->end();
}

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

void Desktop::present() {
  if (!partial_) {
    SDL_RenderPresent(renderer_);
    return;
  }
  // Only the changed parts travel to the display.
  SDL_RenderFlush(renderer_);
  std::vector<SDL_Rect> boxes;
  for (const Rect& r : regions_) boxes.push_back(painter_->pixels(r));
  if (!boxes.empty()) SDL_UpdateWindowSurfaceRects(window_, boxes.data(), static_cast<int>(boxes.size()));
}

double Desktop::refresh_hz() const {
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
  return 60;
}

}  // namespace zv::sdl
