// For the benchmark: prints the par solution of a date's puzzle of the day
// as slide letters (e.g. "LURD"), from which server/bench/add_daily.lua
// builds runs the service accepts.
//   zv-daily-solution 2026-12-24
#include <cstdio>

#include "model/daily.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zv-daily-solution YYYY-MM-DD\n");
    return 2;
  }
  auto date = zv::daily::parse_date(argv[1]);
  if (!date) {
    std::fprintf(stderr, "zv-daily-solution: %s is not a date\n", argv[1]);
    return 2;
  }
  std::printf("%s\n", zv::daily::make_puzzle(*date).solution.c_str());
  return 0;
}
