// The game's text files are split into lines and words exactly as the C++
// streams did (std::getline, then `>>`), and read whole from disk.
#include "platform/text_lines.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string_view>;
using Words = std::vector<std::string>;

// A final newline closes its line without opening another, so "a\n" gives one line and "\n" gives
// one empty line.
TEST(TextLines, SplitsLinesAsGetlineDoes) {
  const std::vector<std::pair<std::string_view, Lines>> cases = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\n\nb", {"a", "", "b"}},
      {"\n", {""}},
      {"a\r\nb\r\n", {"a\r", "b\r"}},
  };
  for (const auto& [text, lines] : cases) EXPECT_EQ(zv::lines_of(text), lines) << text;
}

TEST(TextLines, SplitsWordsAtAnyWhiteSpace) {
  const std::vector<std::pair<std::string_view, Words>> cases = {
      {"", {}},
      {"   \t ", {}},
      {"one", {"one"}},
      {"  block_s  sprites/b.png\t1 100\r", {"block_s", "sprites/b.png", "1", "100"}},
      {"a\vb\fc", {"a", "b", "c"}},
  };
  for (const auto& [line, words] : cases) EXPECT_EQ(zv::words_of(line), words) << line;
}

TEST(TextLines, ReadsAWholeFileWithinItsLimit) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("zv_text_lines_test_" + std::to_string(::getpid()) + ".txt");
  // Longer than the reader's 8192-byte buffer, so it takes three reads: 8192, 8192 and 3616 bytes.
  const std::string content(20000, 'x');
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(content.data(), 1, content.size(), f);
  // Closing flushes the buffered bytes, which the reads below need to find in the file.
  std::fclose(f);
  EXPECT_EQ(zv::read_whole_file(path.string()), content);
  EXPECT_EQ(zv::read_whole_file(path.string(), content.size()), content);
  // The limit is inclusive: 20000 passes above, while 19999 is exceeded at the third read and
  // gives nothing.
  EXPECT_FALSE(zv::read_whole_file(path.string(), content.size() - 1));
  std::filesystem::remove(path);
  EXPECT_FALSE(zv::read_whole_file(path.string()));
  // On Linux a folder can be opened for reading and fails only at fread, so this reaches the
  // ferror check.
  EXPECT_FALSE(zv::read_whole_file(std::filesystem::temp_directory_path().string()));  // a folder
}

}  // namespace
