/*
 * Turns plan text into level entries and stops at the first bad line. load_plan reads the whole
 * file and passes its path to parse_plan as the name shown in errors.
 */
#include "tools/levels/plan.h"

#include <fstream>
#include <sstream>

namespace zv::levels {

PlanParse parse_plan(const std::string& text, const std::string& name) {
  PlanParse out;
  std::istringstream in(text);
  std::string line;
  int line_no = 0;
  while (std::getline(in, line)) {
    ++line_no;
    const std::size_t hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    PlanEntry entry;
    if (!(words >> entry.number)) {
      // Blank and comment-only lines also fail to yield a number and are skipped here. The \r
      // matters because load_plan reads in binary mode, which keeps CRLF line ends.
      if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
      out.error = name + ":" + std::to_string(line_no) + ": a plan line is: LEVEL SEED PARAMS...";
      return out;
    }
    if (!(words >> entry.seed)) {
      out.error = name + ":" + std::to_string(line_no) + ": missing seed";
      return out;
    }
    std::string word;
    while (words >> word) entry.params += (entry.params.empty() ? "" : " ") + word;
    out.entries.push_back(std::move(entry));
  }
  return out;
}

PlanParse load_plan(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {{}, path + ": cannot read the plan"};
  std::ostringstream text;
  text << in.rdbuf();
  return parse_plan(text.str(), path);
}

}  // namespace zv::levels
