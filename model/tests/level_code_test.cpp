// Shared level codes: every level a maker can make comes back from its code
// as it was, codes stay short, and a code that is damaged, foreign, of a
// later version or oversized is refused; the player's pasted text (a link or
// a message) gives up the code inside it.
#include <gtest/gtest.h>

#include "model/level_code.h"
#include "model/level_name.h"

namespace zv {
namespace {

CodeLevel level(int cols, int rows, std::string board, std::string goal, std::string name, int par) {
  return CodeLevel{LetterGrid{cols, rows, std::move(board)}, LetterGrid{cols, rows, std::move(goal)}, std::move(name), par};
}

// Other tests pick from this list by index, so new levels belong at the end: [0] is the base that
// the refusal test edits letter by letter, [2] is the 6 by 5 "towers", [4] fills a 6 by 7 board
// and has a name of sixteen two-byte letters.
std::vector<CodeLevel> made_levels() {
  return {
      level(3, 3, "BYoRBB.GP", ".B..Y...P", "", 1),
      level(3, 3, "BBBBBBBBo", "BBBBBBBB.", "Ёлка", 8),
      level(6, 5,
            "BB..BB"
            "RY.GYR"
            "PYoPYP"
            "RG.BGR"
            "..Y...",
            "BB..BB"
            ".Y..Y."
            "PY..YP"
            "....G."
            "......",
            "towers", 17),
      level(6, 7, std::string(41, 'G') + "o", std::string(41, 'P') + ".", "ΑΒΓΔ ΕΖΗΘ-ΙΚΛ 12", kMaxCodePar),
      level(6, 7, "o" + std::string(41, 'Y'), "." + std::string(41, 'R'), "Жжжжжжжжжжжжжжжж", 42),
      level(4, 6, "o..BB..YY..RR..PP..GG..B", "...BB..YY..RR..PP..GG...", "Über-Kreuz", 23),
      level(5, 3, "RRRRoRRRRRRRRRR", "...............", "up arrow", 3),
  };
}

TEST(LevelCode, EveryMadeLevelComesBackFromItsCode) {
  for (const CodeLevel& made : made_levels()) {
    SCOPED_TRACE(made.board.letters + " " + made.name);
    // The message dereferences the optional only when the assertion fails, and then it holds the
    // problem's text.
    ASSERT_FALSE(code_problem(made)) << *code_problem(made);
    const std::string code = encode_level_code(made);
    ASSERT_FALSE(code.empty());
    EXPECT_LE(code.size(), kMaxCodeLength);
    EXPECT_EQ(code.substr(0, 2), "Z1");
    for (char c : code) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) << code;
    const CodeRead back = decode_level_code(code);
    ASSERT_TRUE(back.level) << code_error_text(back.error);
    EXPECT_EQ(*back.level, made);
    std::string lower = code;
    // The cast matters because std::tolower is undefined for negative values other than EOF.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    ASSERT_TRUE(decode_level_code(lower).level);
    EXPECT_EQ(*decode_level_code(lower).level, made);
  }
}

TEST(LevelCode, ASixByFiveLevelIsWellUnderAHundredCharacters) {
  const std::vector<CodeLevel> levels = made_levels();
  const std::string towers = encode_level_code(levels[2]);
  EXPECT_LE(towers.size(), 50u) << towers;
  // The longest code there can be: the largest board, a name of 16 letters from beyond ASCII.
  EXPECT_LE(encode_level_code(levels[4]).size(), kMaxCodeLength);
  // Without a lower limit the check above would pass just as well for a sample that had become
  // short.
  EXPECT_GT(encode_level_code(levels[4]).size(), 100u);
}

TEST(LevelCode, DamagedForeignNewerAndOversizedCodesAreRefused) {
  const std::string code = encode_level_code(made_levels()[2]);
  // Any one letter changed, and any two neighbours swapped.
  for (std::size_t i = 0; i < code.size(); ++i) {
    // These 32 symbols leave out I, L, O and U. A change at index 0 or 1 hits the "Z1" prefix and
    // may read as foreign or newer instead of damaged, so the loop asks only for some error, not a
    // particular one.
    for (char c : std::string_view("0123456789ABCDEFGHJKMNPQRSTVWXYZ")) {
      if (c == code[i]) continue;
      std::string changed = code;
      changed[i] = c;
      const CodeRead r = decode_level_code(changed);
      EXPECT_FALSE(r.level) << changed;
      EXPECT_NE(r.error, CodeError::None);
    }
    // Swapping two equal letters gives the same code back, which would decode, so such pairs are
    // skipped.
    if (i + 1 < code.size() && code[i] != code[i + 1]) {
      std::string swapped = code;
      std::swap(swapped[i], swapped[i + 1]);
      EXPECT_FALSE(decode_level_code(swapped).level) << swapped;
    }
  }
  struct Case {
    std::string code;
    CodeError error;
  };
  // "Z1ILOU" replaces exactly the first six characters, so the length stays the same and only the
  // content is wrong. Z0 counts as damaged, while a version sign above 1 is newer. The trailing
  // space makes a code foreign because decoding does not trim; code_in does that.
  const Case cases[] = {
      {"", CodeError::Empty},
      {code.substr(0, code.size() - 1), CodeError::Damaged},
      {code + "7", CodeError::Damaged},
      {"Z1", CodeError::Damaged},
      {"Z0" + code.substr(2), CodeError::Damaged},
      {"Z1ILOU" + code.substr(6), CodeError::Damaged},
      {"Z2" + code.substr(2), CodeError::Newer},
      {"ZA" + code.substr(2), CodeError::Newer},
      {"HELLO2024", CodeError::Foreign},
      {"Y1" + code.substr(2), CodeError::Foreign},
      {"Z-1234", CodeError::Foreign},
      {code + " ", CodeError::Foreign},
      {"Z1" + std::string(kMaxCodeLength, 'A'), CodeError::Oversized},
  };
  for (const Case& c : cases) {
    const CodeRead r = decode_level_code(c.code);
    EXPECT_FALSE(r.level) << c.code;
    EXPECT_EQ(r.error, c.error) << c.code;
    EXPECT_FALSE(code_error_text(r.error).empty());
  }
}

TEST(LevelCode, OnlyLevelsACodeCanHoldAreWritten) {
  const CodeLevel good = made_levels()[0];
  auto with = [&](auto change) {
    CodeLevel l = good;
    change(l);
    return l;
  };
  // The base is "BYoRBB.GP": index 2 is its empty cell, index 6 its wall. The last three grids
  // have the right number of letters and one empty cell, so their size is what is refused: 2
  // columns, 7 columns and 8 rows, where made_levels passes with 3 to 6 columns and up to 7 rows.
  const CodeLevel bad[] = {
      with([](CodeLevel& l) { l.par = 0; }),
      with([](CodeLevel& l) { l.par = kMaxCodePar + 1; }),
      with([](CodeLevel& l) { l.board.letters[2] = 'B'; }),        // no empty cell
      with([](CodeLevel& l) { l.board.letters[0] = 'o'; }),        // two
      with([](CodeLevel& l) { l.goal.letters[6] = 'G'; }),         // a goal entry on the wall
      with([](CodeLevel& l) { l.board.letters[1] = 'X'; }),
      with([](CodeLevel& l) { l.name = "heart!"; }),
      with([](CodeLevel& l) { l.name = "a name longer than sixteen"; }),
      level(2, 3, "Bo.BB.", "......", "", 1),
      level(7, 3, "o" + std::string(20, 'B'), std::string(21, '.'), "", 1),
      level(3, 8, "o" + std::string(23, 'B'), std::string(24, '.'), "", 1),
  };
  for (const CodeLevel& l : bad) {
    EXPECT_TRUE(code_problem(l)) << l.board.letters << " " << l.name;
    // The encoder answers a level it cannot hold with an empty string, so a caller that skips
    // code_problem must test for that.
    EXPECT_EQ(encode_level_code(l), "");
  }
}

TEST(LevelCode, FoundInALinkOrAMessage) {
  const std::string code = encode_level_code(made_levels()[2]);
  EXPECT_EQ(code_in(code), code);
  EXPECT_EQ(code_in("  " + code + "\n"), code);
  EXPECT_EQ(code_in("https://example.org/zorvanta/#level=" + code), code);
  // The code stands twice here, bare and in a link, and both give the same text. The word
  // "Zorvanta:" must not be taken for a code although it begins with Z.
  EXPECT_EQ(code_in("Zorvanta: play my level \"towers\" (par 17): " + code + " or https://x.y/#level=" + code), code);
  EXPECT_EQ(code_in("Try this, Zorvanta fans: " + code + "!"), code);
  EXPECT_EQ(code_in("HELLO2024"), "HELLO2024");   // one word: what the player meant, to be refused as foreign
  EXPECT_EQ(code_in("nothing to see here"), "");
  EXPECT_EQ(code_in(""), "");
}

TEST(LevelName, LettersOfTheFontsAlphabetsInSixteenCharacters) {
  for (const char* good : {"heart", "up arrow", "Ёлка", "Über-Kreuz", "ΑΒΓΔ 12", "Жжжжжжжжжжжжжжжж"})
    EXPECT_FALSE(name_problem(good)) << good;
  // The limit counts characters, not bytes: sixteen Cyrillic letters take 32 bytes and pass,
  // seventeen fail. The three byte strings at the end are invalid UTF-8: a lead byte without its
  // successor, an overlong zero and a surrogate half.
  for (const char* bad : {"", " heart", "heart ", "big  heart", "heart!", "5×5", "Жжжжжжжжжжжжжжжжж", "\xc3", "\xc0\x80",
                          "\xed\xa0\x80"})
    EXPECT_TRUE(name_problem(bad)) << bad;
  EXPECT_EQ(tidy_name("  big   heart "), "big heart");
  // Tidying trims and joins spaces but drops no other character, so a name of blanks or one with
  // '?' yields nothing.
  EXPECT_FALSE(tidy_name("   "));
  EXPECT_FALSE(tidy_name("heart?"));
}

}  // namespace
}  // namespace zv
