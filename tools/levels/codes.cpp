/*
 * Converts level files to shared codes and back, running prove_level in both directions so that a
 * par is accepted only when the proof gives the same number.
 */
#include "tools/levels/codes.h"

#include "model/level_code.h"
#include "model/proof.h"

namespace zv::levels {

CodeOfFile code_of_file(const LevelFile& file) {
  const ProofResult proof = prove_level(Board::from_grid(file.board), GoalPattern::from_grid(file.goal));
  if (proof.verdict != Verdict::Proven) return {"", verdict_text(proof)};
  const CodeLevel level = code_level_of(file, proof.par);
  // A proven level may still not fit a code, so this is asked before encoding.
  if (auto problem = code_problem(level)) return {"", "no code holds this level: " + *problem};
  return {encode_level_code(level), ""};
}

FileOfCode file_of_code(const std::string& code, int number) {
  const CodeRead read = decode_level_code(code);
  if (!read.level) return {std::nullopt, std::string(code_error_text(read.error))};
  const CodeLevel& level = *read.level;
  const ProofResult proof = prove_level(Board::from_grid(level.board), GoalPattern::from_grid(level.goal));
  // A code that says par 12 is refused when its board proves to 11.
  if (proof.verdict != Verdict::Proven || proof.par != level.par)
    return {std::nullopt, "the code says par " + std::to_string(level.par) + ", the check says: " + verdict_text(proof)};
  return {code_level_file(level, number, proof.solution), ""};
}

}  // namespace zv::levels
