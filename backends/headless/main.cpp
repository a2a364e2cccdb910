// zorvanta-sim: the whole game without a window, driven by a script.
//   zorvanta-sim [--data DIR] [--seed N] [--udid TEXT] [--script FILE] [--assets DIR]
//                [--service URL] [--ca-file FILE] [--date YYYY-MM-DD]
//   zorvanta-sim --print-daily YYYY-MM-DD [DAYS]
// The data folder's settings.ini is read as the desktop game reads it. With
// --service the requests go to that leaderboard over HTTPS; the script line
// `sync` then waits until every request in flight has its reply, which the
// next frame hands out. Without it requests are listed by `state` and
// answered by `reply` lines, and `sync` does nothing.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <fstream>
#include <iostream>

#include "game/settings_file.h"
#include "model/daily.h"
#include "backends/curl/curl_http.h"
#include "backends/common/dir_store.h"
#include "backends/headless/sim.h"
#include "backends/headless/sim_options.h"
#include "driver/temp_dir.h"

int main(int argc, char** argv) {
  zv::SimCommandLine cl;
  std::string error;
  if (!zv::parse_sim_command_line(argc, argv, &cl, &error)) {
    std::cerr << "zorvanta-sim: " << error << "\n";
    return 2;
  }
  if (cl.print_daily) {
    // The puzzles as the game makes them, to compare with the service's.
    for (int i = 0; i < cl.print_days; ++i)
      std::cout << zv::daily::format_puzzle(
          zv::daily::make_puzzle(zv::daily::date_of_day(zv::daily::day_number(*cl.print_daily) + i)));
    return 0;
  }
  std::optional<zv::TempDir> temp;
  if (cl.options.data_dir.empty()) {
    temp.emplace("zorvanta-sim");
    if (temp->path().empty()) {
      std::cerr << "zorvanta-sim: cannot make a temporary folder\n";
      return 1;
    }
    cl.options.data_dir = temp->path();
  } else {
    std::error_code ec;
    std::filesystem::create_directories(cl.options.data_dir, ec);
  }

  zv::GameSettings& settings = cl.options.settings;
  settings = zv::load_settings(zv::DirStore(cl.options.data_dir));
  if (cl.service_url) settings.service_url = *cl.service_url;
  if (cl.ca_file) settings.ca_file = *cl.ca_file;
  if (cl.service_url) {
    auto client = std::make_unique<zv::CurlHttp>(zv::CurlSettings{
        settings.ca_file, settings.connect_timeout_s, settings.transfer_timeout_s});
    cl.options.wait_for_replies = [service = client.get()](zv::Runtime& rt) { service->finish_all(rt); };
    cl.options.http = std::move(client);
  }

  int status = 0;
  {
    zv::Sim sim(std::move(cl.options));
    if (!sim.ok()) {
      std::cerr << "zorvanta-sim: " << sim.error() << "\n";
      status = 1;
    } else if (cl.script.empty()) {
      status = sim.run_script(std::cin, std::cout, std::cerr);
    } else {
      std::ifstream in(cl.script);
      if (!in) {
        std::cerr << "zorvanta-sim: cannot read " << cl.script << "\n";
        status = 1;
      } else {
        status = sim.run_script(in, std::cout, std::cerr);
      }
    }
  }
  return status;
}
