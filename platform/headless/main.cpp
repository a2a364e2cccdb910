// zorvanta-sim: the whole game without a window, driven by a script.
//   zorvanta-sim [--data DIR] [--seed N] [--udid TEXT] [--script FILE] [--assets DIR]
//                [--service URL] [--ca-file FILE]
// The data folder's settings.ini is read as the desktop game reads it. With
// --service the requests go to that leaderboard over HTTPS; the script line
// `sync` then waits until every request in flight has its reply, which the
// next frame hands out. Without it requests are listed by `state` and
// answered by `reply` lines, and `sync` does nothing.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "game/settings_file.h"
#include "platform/curl/curl_http.h"
#include "platform/dir_store.h"
#include "platform/headless/sim.h"
#include "platform/headless/sim_options.h"

namespace {

int run_script(zv::Sim& sim, zv::CurlHttp* service, std::istream& in) {
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::string word = line;
    if (!word.empty() && word.back() == '\r') word.pop_back();
    word.erase(0, word.find_first_not_of(" \t"));
    word.erase(word.find_last_not_of(" \t") + 1);
    if (word == "sync") {
      if (service) service->finish_all(sim.runtime());
      continue;
    }
    std::string what;
    if (!sim.run_line(line, std::cout, &what)) {
      std::cout.flush();
      std::cerr << "line " << number << ": " << what << "\n";
      return 2;
    }
  }
  std::cout.flush();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  zv::SimCommandLine cl;
  std::string error;
  if (!zv::parse_sim_command_line(argc, argv, &cl, &error)) {
    std::cerr << "zorvanta-sim: " << error << "\n";
    return 2;
  }
  namespace fs = std::filesystem;
  std::string temp_dir;
  if (cl.options.data_dir.empty()) {
    std::string pattern = (fs::temp_directory_path() / "zorvanta-sim-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      std::cerr << "zorvanta-sim: cannot make a temporary folder\n";
      return 1;
    }
    temp_dir = cl.options.data_dir = pattern;
  } else {
    std::error_code ec;
    fs::create_directories(cl.options.data_dir, ec);
  }

  zv::GameSettings& settings = cl.options.settings;
  settings = zv::load_settings(zv::DirStore(cl.options.data_dir));
  if (cl.service_url) settings.service_url = *cl.service_url;
  if (cl.ca_file) settings.ca_file = *cl.ca_file;
  zv::CurlHttp* service = nullptr;
  if (cl.service_url) {
    auto client = std::make_unique<zv::CurlHttp>(zv::CurlSettings{
        settings.ca_file, settings.connect_timeout_s, settings.transfer_timeout_s});
    service = client.get();
    cl.options.http = std::move(client);
  }

  int status = 0;
  {
    zv::Sim sim(std::move(cl.options));
    if (!sim.ok()) {
      std::cerr << "zorvanta-sim: " << sim.error() << "\n";
      status = 1;
    } else if (cl.script.empty()) {
      status = run_script(sim, service, std::cin);
    } else {
      std::ifstream in(cl.script);
      if (!in) {
        std::cerr << "zorvanta-sim: cannot read " << cl.script << "\n";
        status = 1;
      } else {
        status = run_script(sim, service, in);
      }
    }
  }
  if (!temp_dir.empty()) {
    std::error_code ec;
    fs::remove_all(temp_dir, ec);
  }
  return status;
}
