// zorvanta: the desktop game. Without options it opens the game window on
// the player's data folder; with --script it is the test mode
// (command_line.h lists the options).
#include <filesystem>
#include <optional>
#include <fstream>
#include <iostream>

#include "game/install_id.h"
#include "game/settings_file.h"
#include "backends/sdl/asset_folder.h"
#include "backends/sdl/command_line.h"
#include "backends/sdl/desktop.h"
#include "backends/sdl/instance_lock.h"
#include "backends/sdl/play_loop.h"
#include "backends/sdl/script_mode.h"
#include "driver/temp_dir.h"
#ifdef ZV_HAVE_CURL
#include "backends/curl/curl_http.h"
#endif

#ifndef ZV_ASSET_DIR
#define ZV_ASSET_DIR "assets"
#endif
#ifndef ZV_ASSET_RELATIVE
#define ZV_ASSET_RELATIVE ""
#endif
#ifndef ZV_VERSION
#define ZV_VERSION "0"
#endif

namespace {

namespace fs = std::filesystem;

int play_script(zv::sdl::DesktopOptions options, const zv::sdl::DesktopCommandLine& cl) {
  auto recorder = std::make_unique<zv::RecordingHttp>();
  zv::RecordingHttp& requests = *recorder;
  options.http = std::move(recorder);
  options.vsync = false;
  options.scripted = true;
  if (!options.window) options.window = zv::sdl::kScreenSize;
  std::ifstream in(cl.script);
  if (!in) {
    std::cerr << "zorvanta: cannot read " << cl.script << "\n";
    return 1;
  }
  zv::sdl::Desktop desktop(std::move(options));
  if (!desktop.ok()) {
    std::cerr << "zorvanta: " << desktop.error() << "\n";
    return 1;
  }
  zv::sdl::DesktopScript script(desktop, requests, cl.screenshots);
  return script.run(in, std::cout, std::cerr);
}

// The folder the program was started from, "" when the system does not say.
std::string program_folder() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : self.parent_path().string();
}

}  // namespace

int main(int argc, char** argv) {
  zv::sdl::DesktopCommandLine cl;
  std::string error;
  if (!zv::sdl::parse_desktop_command_line(argc, argv, &cl, &error)) {
    std::cerr << "zorvanta: " << error << "\n(zorvanta --help lists the options)\n";
    return 2;
  }
  if (cl.help) {
    std::cout << zv::sdl::desktop_help(ZV_VERSION);
    return 0;
  }
  if (cl.version) {
    std::cout << "zorvanta " ZV_VERSION "\n";
    return 0;
  }
  zv::sdl::DesktopOptions options;
  options.asset_dir = !cl.asset_dir.empty() ? cl.asset_dir
                                            : zv::sdl::find_asset_folder(zv::sdl::asset_folder_candidates(
                                                  program_folder(), ZV_ASSET_RELATIVE, ZV_ASSET_DIR));
  options.seed = cl.seed;
  options.udid = cl.udid;
  options.window = cl.window;

  std::optional<zv::TempDir> temp;  // the test mode's data folder, removed at the end
  if (!cl.data_dir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(cl.data_dir, ec);
    options.data_dir = cl.data_dir;
  } else if (!cl.script.empty()) {
    temp.emplace("zorvanta");
    options.data_dir = temp->path();
  } else {
    options.data_dir = zv::sdl::default_data_folder();
  }
  // In play the window comes back as it was left, unless a size is asked for.
  options.remember_window = cl.script.empty() && !options.window;

  // Before any file of the folder is read or written.
  const zv::sdl::InstanceLock lock(options.data_dir);
  if (lock.held_elsewhere()) {
    std::cerr << "zorvanta: the game is already running (data folder " << options.data_dir << ")\n";
    return 1;
  }

  {
    zv::sdl::SavingStore files(options.data_dir);
    options.settings = zv::load_settings(files);
    if (cl.script.empty() && !options.udid) options.udid = zv::load_or_make_install_id(files, zv::system_random_bytes);
  }
  if (!cl.script.empty()) return play_script(std::move(options), cl);

#ifdef ZV_HAVE_CURL
  const zv::GameSettings& s = options.settings;
  options.http = std::make_unique<zv::CurlHttp>(zv::CurlSettings{s.ca_file, s.connect_timeout_s, s.transfer_timeout_s});
#endif
  zv::sdl::Desktop desktop(std::move(options));
  if (!desktop.ok()) {
    std::cerr << "zorvanta: " << desktop.error() << "\n";
    return 1;
  }
  zv::sdl::run_play_loop(desktop, cl.first_frame_time ? &std::cout : nullptr);
  return 0;
}
