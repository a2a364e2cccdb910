// The level tool's codes: a level file becomes a code and the code the same
// level again, and a code whose par its board does not prove is refused.
#include <gtest/gtest.h>

#include "model/level_code.h"
#include "tools/levels/codes.h"

namespace zv::levels {
namespace {

TEST(Codes, ALevelFileToACodeAndBack) {
  const LevelParse shipped = load_level_file(std::string(ZV_ASSET_DIR) + "/levels/level28.txt");
  ASSERT_TRUE(shipped.level) << shipped.error;
  const CodeOfFile code = code_of_file(*shipped.level);
  ASSERT_FALSE(code.code.empty()) << code.error;
  const FileOfCode back = file_of_code(code.code, 28);
  ASSERT_TRUE(back.file) << back.error;
  EXPECT_EQ(back.file->board, shipped.level->board);
  EXPECT_EQ(back.file->goal, shipped.level->goal);
  EXPECT_EQ(back.file->picture, "towers");
  EXPECT_EQ(back.file->origin_x, shipped.level->origin_x);
  EXPECT_EQ(back.file->origin_y, shipped.level->origin_y);
  EXPECT_EQ(back.file->solution.size(), shipped.level->solution.size());
  EXPECT_TRUE(back.file->optimal);
  EXPECT_EQ(code_of_file(*back.file).code, code.code);

  // The same level claiming a par one less than it proves.
  CodeLevel claimed = *decode_level_code(code.code).level;
  --claimed.par;
  const FileOfCode refused = file_of_code(encode_level_code(claimed), 28);
  EXPECT_FALSE(refused.file);
  EXPECT_EQ(refused.error, "the code says par 30, the check says: Proven: par 31");
  EXPECT_EQ(file_of_code("Z1NOPE", 1).error, "That code is damaged: check its letters");
}

}  // namespace
}  // namespace zv::levels
