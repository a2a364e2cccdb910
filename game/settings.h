#pragma once
// Settings a deployment can change without rebuilding: where the leaderboard
// service is and the client value it expects. Defaults live here, once.

#include <string>

namespace zv {

struct GameSettings {
  std::string service_url = "https://localhost:8443";
  std::string client_value = "4817";
  std::string ca_file;              // extra CA for a self-hosted service; "" = system CAs only
  double connect_timeout_s = 10;
  double transfer_timeout_s = 30;
};

}  // namespace zv
