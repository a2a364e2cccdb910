#pragma once
// The level plan (tools/levels/plan.txt): one line per level with its
// number, seed and generator parameters, from which `zorvanta-levels make`
// remakes every level file.

#include <cstdint>
#include <string>
#include <vector>

namespace zv::levels {

struct PlanEntry {
  int number = 0;
  std::uint64_t seed = 0;
  std::string params;
};

struct PlanParse {
  std::vector<PlanEntry> entries;
  std::string error;   // "FILE:LINE: what is wrong"
};

PlanParse parse_plan(const std::string& text, const std::string& name);
PlanParse load_plan(const std::string& path);

}  // namespace zv::levels
