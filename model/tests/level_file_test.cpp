// The level file reader and writer: the errors it reports for malformed
// files, the round trip through format_level, and the screen positions of
// blocks, marker and goal entries.

#include <gtest/gtest.h>

#include <string>

#include "model/level_file.h"
#include "model/prng.h"

namespace zv {
namespace {

// The tests below count on these line numbers and on the 3 by 2 grid with its lower right corner
// cut out. In a grid line the board stands left of the bar, the goal right of it.
const std::string kValid =
    "# A small level\n"       // 1
    "level 3\n"               // 2
    "origin 150 200\n"        // 3
    "seed 7\n"                // 4
    "params shape=rect cols=3 rows=2\n"   // 5
    "solution 2 RD\n"         // 6
    "optimal yes\n"           // 7
    "grid\n"                  // 8
    "B Y R | . . R\n"         // 9
    "B o . | B . .\n";        // 10

// kValid with line `line` (1-based) replaced; an empty replacement drops it.
std::string with_line(int line, const std::string& replacement) {
  std::string out;
  int at = 1;
  std::size_t pos = 0;
  while (pos < kValid.size()) {
    const std::size_t end = kValid.find('\n', pos);
    const std::string text = kValid.substr(pos, end - pos);
    if (at == line) {
      if (!replacement.empty()) out += replacement + "\n";
    } else {
      out += text + "\n";
    }
    // This relies on every line of kValid ending in a newline. Otherwise find would return npos,
    // end + 1 would wrap to 0 and the loop would start over.
    pos = end + 1;
    ++at;
  }
  return out;
}

TEST(LevelFile, ReadsEveryKeyAndBothGrids) {
  LevelParse parsed = parse_level(kValid, "level03.txt");
  ASSERT_TRUE(parsed.level) << parsed.error;
  const LevelFile& level = *parsed.level;
  EXPECT_EQ(level.heading, std::vector<std::string>{"A small level"});
  EXPECT_EQ(level.number, 3);
  EXPECT_EQ(level.origin_x, 150);
  EXPECT_EQ(level.origin_y, 200);
  EXPECT_EQ(level.seed, 7u);
  EXPECT_EQ(level.params, "shape=rect cols=3 rows=2");
  EXPECT_EQ(level.solution, "RD");
  EXPECT_TRUE(level.optimal);
  // "optimal yes" carries no number of its own; the bound then equals the solution length, here
  // the 2 slides of "RD".
  EXPECT_EQ(level.lower_bound, 2);
  // Rows are joined without separators, top row first, so the cell in row r and column c is letter
  // r * 3 + c: the 'o' in row 1, column 1 is letter 4.
  EXPECT_EQ(level.board, (LetterGrid{3, 2, "BYRBo."}));
  EXPECT_EQ(level.goal, (LetterGrid{3, 2, "..RB.."}));
}

TEST(LevelFile, PlacesBlocksMarkerAndGoalOnTheScreen) {
  const LevelFile level = *parse_level(kValid, "level03.txt").level;
  // Cells lie 100 apart, counted from the origin (150, 200): column 2 is x = 150 + 2 * 100 = 350,
  // row 1 is y = 200 + 100 = 300. The vector comparison also fixes the order, row by row. The
  // empty cell is not among the blocks; level_marker gives its place.
  EXPECT_EQ(level_blocks(level), (std::vector<PlacedColour>{{Colour::Blue, 150, 200},
                                                            {Colour::Yellow, 250, 200},
                                                            {Colour::Red, 350, 200},
                                                            {Colour::Blue, 150, 300}}));
  EXPECT_EQ(level_marker(level), (ScreenPoint{250, 300}));
  EXPECT_EQ(level_goal(level), (std::vector<PlacedColour>{{Colour::Red, 350, 200}, {Colour::Blue, 150, 300}}));
}

TEST(LevelFile, ColourNamesAndLetters) {
  // The index of each letter and kind is the numeric value of its Colour, so both arrays must
  // follow the order of the enum.
  const char letters[] = "BYRPG";
  const char* kinds[] = {"blo_o", "ylo_o", "red_o", "prpl_o", "grn_o"};
  for (int k = 0; k < kColourCount; ++k) {
    const Colour c = static_cast<Colour>(k);
    EXPECT_EQ(colour_letter(c), letters[k]);
    EXPECT_EQ(colour_kind(c), kinds[k]);
    EXPECT_EQ(colour_from_letter(letters[k]), c);
  }
  EXPECT_FALSE(colour_from_letter('o'));
  // The terminator is a case of its own because a search with strchr would count it as found.
  EXPECT_FALSE(colour_from_letter('\0'));
}

TEST(LevelFile, AcceptsCommentsBlankLinesAndWindowsLineEnds) {
  std::string text = with_line(3, "origin 150 200   # top-left cell");
  // The blank line and the comment after the grid must not count as grid rows, hence the check for
  // 2 rows below; a '#' within a grid line is an error instead.
  text = "\n# note\n\n" + text + "\n# after the grid\n";
  std::string crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  for (const std::string& t : {text, crlf}) {
    LevelParse parsed = parse_level(t, "level03.txt");
    ASSERT_TRUE(parsed.level) << parsed.error;
    EXPECT_EQ(parsed.level->origin_x, 150);
    EXPECT_EQ(parsed.level->board.rows, 2);
  }
}

TEST(LevelFile, ReportsFileLineAndReason) {
  struct Case {
    int line;
    std::string replacement;
    std::string error;
  };
  const Case cases[] = {
      {2, "level 4", "level03.txt:2: level 4 does not match the file name level03.txt"},
      {2, "level 46", "level03.txt:2: level number 46 is outside 1..45"},
      {2, "level three", "level03.txt:2: 'level' takes one whole number"},
      {2, "", "level03.txt:7: key 'level' is missing before 'grid'"},
      {3, "origin 125 200", "level03.txt:3: origin x 125 is off the cell lattice (mod 100 must be 0 or 50)"},
      {3, "origin 150 -50", "level03.txt:3: origin y -50 is outside 0..10000"},
      {3, "origin 150", "level03.txt:3: 'origin' takes two whole numbers, x and y"},
      {4, "seed -1", "level03.txt:4: 'seed' takes one whole number"},
      {4, "colour red", "level03.txt:4: unknown key 'colour'"},
      {4, "level 3", "level03.txt:4: key 'level' appears twice (first on line 2)"},
      {4, "picture", "level03.txt:4: 'picture' takes a name of 1..16 characters"},
      {4, "picture a rather long picture name", "level03.txt:4: 'picture' takes a name of 1..16 characters"},
      {4, "picture heart!", "level03.txt:4: picture name letter '!' is not a letter, digit, space or '-'"},
      {4, "picture big  heart", "level03.txt:4: picture name words are separated by single spaces"},
      {4, "picture 5×5", "level03.txt:4: picture name letter '×' is not a letter, digit, space or '-'"},
      {4, "picture \xe9t\xe9", "level03.txt:4: picture name is not UTF-8 text"},
      {4, "picture Жжжжжжжжжжжжжжжжж", "level03.txt:4: 'picture' takes a name of 1..16 characters"},
      {6, "solution 3 RD", "level03.txt:6: solution length 3 does not match its 2 slides"},
      {6, "solution 2 RX", "level03.txt:6: slide 'X' is not one of L R U D"},
      {6, "solution RD", "level03.txt:6: 'solution' takes its length, then the slides"},
      {7, "optimal maybe", "level03.txt:7: 'optimal' takes 'yes' or 'lower-bound N'"},
      {7, "optimal lower-bound 5", "level03.txt:7: lower bound 5 exceeds the solution length 2"},
      {8, "grid 2", "level03.txt:8: 'grid' stands alone on its line"},
      {8, "", "level03.txt:8: unknown key 'B'"},
      {10, "B o . R | B . .", "level03.txt:10: grid line has 4 cells on the left, expected 3"},
      {10, "B o . | B .", "level03.txt:10: grid line has 2 cells on the right, expected 3"},
      {10, "B o . B . .", "level03.txt:10: grid line has no '|' between board and goal"},
      {10, "B o . | B . | .", "level03.txt:10: grid line has more than one '|'"},
      {10, "B o .| B . .", "level03.txt:10: '|' needs one space on each side and cells on both"},
      {10, "B o . |", "level03.txt:10: '|' needs one space on each side and cells on both"},
      {10, "B  o . | B . .", "level03.txt:10: cells on the left must be single letters separated by single spaces"},
      {10, "B o . | BB . .", "level03.txt:10: cells on the right must be single letters separated by single spaces"},
      {10, " B o . | B . .", "level03.txt:10: grid line starts with a space"},
      {10, "B\to . | B . .", "level03.txt:10: grid cells are separated by spaces, not tabs"},
      {10, "B o # | B . .", "level03.txt:10: '#' is not allowed inside the grid"},
      {10, "B o . | B . . # note", "level03.txt:10: '#' is not allowed inside the grid"},
      {10, "B o X | B . .", "level03.txt:10: unknown board letter 'X' in column 3"},
      {10, "B o . | o . .", "level03.txt:10: unknown goal letter 'o' in column 1"},
      {10, "B o . | B . Y", "level03.txt:10: goal entry 'Y' in column 3 lies outside the board"},
      {10, "o o . | B . .", "level03.txt:10: second empty cell 'o' (first on line 10); a board has exactly one"},
      {10, "B B . | B . .", "level03.txt:10: the board has no empty cell 'o'"},
      {10, "", "level03.txt:9: the board has no empty cell 'o'"},
  };
  for (const Case& c : cases) {
    // The file name matters: its 03 has to agree with "level 3", or the mismatch could hide the
    // error under test.
    LevelParse parsed = parse_level(with_line(c.line, c.replacement), "level03.txt");
    EXPECT_FALSE(parsed.level) << c.replacement;
    EXPECT_EQ(parsed.error, c.error) << "line " << c.line << " = '" << c.replacement << "'";
  }
}

TEST(LevelFile, ReportsFilesWithoutGrid) {
  EXPECT_EQ(parse_level("", "level01.txt").error, "level01.txt:1: no 'grid' line");
  EXPECT_EQ(parse_level("level 1\norigin 150 200\nsolution 0\noptimal yes\ngrid\n# none\n", "a.txt").error,
            "a.txt:5: the grid has no lines");
  // No line was read, so the number is 0; of the path only the file name goes into the message.
  EXPECT_EQ(load_level_file("/nonexistent/level09.txt").error, "level09.txt:0: cannot read the file");
}

TEST(LevelFile, ReadsThePictureNameAndFilesWithoutOne) {
  // The name ends before the spaces that lead up to the '#'. The picture takes the place of the
  // seed line, so this text also shows that a level may lack a seed.
  LevelParse named = parse_level(with_line(4, "picture up arrow   # what the goal draws"), "level03.txt");
  ASSERT_TRUE(named.level) << named.error;
  EXPECT_EQ(named.level->picture, "up arrow");
  // The 47 characters are the heading line (16), the level line (8), the picture line (17) and the
  // word "origin" (6). The writer puts the picture before the origin although it was read after
  // it.
  EXPECT_EQ(format_level(*named.level).substr(0, 47), "# A small level\nlevel 3\npicture up arrow\norigin");
  // Letters of the Latin, Greek and Cyrillic alphabets, sixteen characters of them.
  LevelParse wide = parse_level(with_line(4, "picture Жжжжжжжжжжжжжжжж"), "level03.txt");
  ASSERT_TRUE(wide.level) << wide.error;
  EXPECT_EQ(wide.level->picture, "Жжжжжжжжжжжжжжжж");
  LevelParse plain = parse_level(kValid, "level03.txt");   // files from before pictures had names
  ASSERT_TRUE(plain.level) << plain.error;
  EXPECT_EQ(plain.level->picture, "");
  // An empty name must write no picture line at all, since the reader refuses a picture key
  // without a name.
  EXPECT_EQ(format_level(*plain.level).find("picture"), std::string::npos);
}

TEST(LevelFile, FormatReadsBackTheSameLevel) {
  LevelFile level = *parse_level(kValid, "level03.txt").level;
  level.picture = "face 2";
  // The changes build on each other: variant 0 has seed, params and proof, variant 1 drops them,
  // variant 2 drops the solution as well.
  for (int variant = 0; variant < 3; ++variant) {
    if (variant == 1) {   // hand-made: no seed, no params, unproven
      level.seed.reset();
      level.params.clear();
      level.optimal = false;
      level.lower_bound = 1;
      level.heading = {"", "two lines"};
    }
    // The bound has to go to 0 together with the solution, because the reader refuses a bound
    // above the solution length.
    if (variant == 2) level.solution.clear(), level.lower_bound = 0;
    const std::string text = format_level(level);
    LevelParse back = parse_level(text, "level03.txt");
    ASSERT_TRUE(back.level) << back.error << "\n" << text;
    EXPECT_EQ(*back.level, level) << text;
  }
}

// Mangled copies of a valid file: the reader either reads a level that
// writes and reads back the same, or names the file and a line.
TEST(LevelFile, SurvivesMangledInput) {
  levels::Prng rng(42);
  // These are characters the format itself uses, with line ends, tab and '#' among them, so
  // mangled texts stay close to valid ones and can reach the checks behind the first.
  const std::string alphabet = "BYRPGo.|# \n\r\t0123456789-LRUDlevgridsolutnpam";
  for (int round = 0; round < 4000; ++round) {
    std::string text = kValid;
    const int edits = 1 + static_cast<int>(rng.below(4));
    for (int e = 0; e < edits; ++e) {
      // The position may equal text.size(): an insertion then appends, while erasing and
      // overwriting do nothing because no character stands there.
      const std::size_t at = rng.below(text.size() + 1);
      switch (rng.below(3)) {
        case 0: text.insert(at, 1, alphabet[rng.below(alphabet.size())]); break;
        case 1: if (at < text.size()) text.erase(at, 1); break;
        default: if (at < text.size()) text[at] = alphabet[rng.below(alphabet.size())]; break;
      }
    }
    LevelParse parsed = parse_level(text, "level03.txt");
    if (parsed.level) {
      // Levels are compared, not texts, because the writer puts the keys in its own order.
      LevelParse back = parse_level(format_level(*parsed.level), "level03.txt");
      ASSERT_TRUE(back.level) << text;
      EXPECT_EQ(*back.level, *parsed.level) << text;
    } else {
      // With position 0, rfind can match only at the very start, which makes this a prefix test.
      EXPECT_EQ(parsed.error.rfind("level03.txt:", 0), 0u) << parsed.error;
    }
  }
}

}  // namespace
}  // namespace zv
