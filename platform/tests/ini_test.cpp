// The INI file: exact round trips, the plain form people write, and damaged files.
#include "platform/ini.h"

#include <gtest/gtest.h>

#include "backends/common/dir_store.h"
#include "driver/temp_dir.h"

namespace zv {
namespace {

// The names hold what the format itself uses (quotes, separators, comment marks, a section header)
// and what trimming would lose (outer blanks, an empty text, line breaks).
TEST(Ini, TextsAndNumbersReadBackExactly) {
  TempDir dir;
  DirStore store(dir.path());
  const std::vector<std::string> names = {
      "  Ann Lee  ", "\"quoted\"", "a=b;c#d[e]", "back\\slash\\", "Zoë Øster 山田 🙂",
      "", " ", "line\nfeed\ttab\rcr", "'single'", "=", "[SAVE]"};
  const std::vector<double> numbers = {0, 1, 46, 345, 0.1, 1e-300, 12345678.9, -3.25, 2147483647};
  for (const std::string& name : names) {
    IniFile ini(&store);
    ini.open("t.ini");
    ini.write_text("SAVE", "3", name);
    ASSERT_TRUE(ini.close());
    // A second IniFile on the same store, so the text must come from the stored file and not from
    // what the first one holds in memory.
    IniFile again(&store);
    again.open("t.ini");
    EXPECT_EQ(again.read_text("SAVE", "3", "missing"), name);
  }
  for (double n : numbers) {
    IniFile ini(&store);
    ini.open("t.ini");
    ini.write_number("SAVE", "1", n);
    ASSERT_TRUE(ini.close());
    ini.open("t.ini");
    // Compared for exact equality, so the written text needs enough digits to give back the same
    // double, for 0.1 and 1e-300 as much as for 46.
    EXPECT_EQ(ini.read_number("SAVE", "1", -1), n);
  }
}

TEST(Ini, ARemovedSectionLeavesTheOthers) {
  TempDir dir;
  DirStore store(dir.path());
  IniFile ini(&store);
  ini.open("t.ini");
  ini.write_number("old", "1", 1);
  ini.write_number("new", "1", 2);
  ASSERT_TRUE(ini.close());
  ini.open("t.ini");
  // The names come back sorted, not in the order written: old was written first.
  EXPECT_EQ(ini.sections(), (std::vector<std::string>{"new", "old"}));
  ini.remove_section("old");
  // Removing a section that does not exist must neither fail nor disturb the close that follows.
  ini.remove_section("never there");
  ASSERT_TRUE(ini.close());
  ini.open("t.ini");
  EXPECT_EQ(ini.read_number("old", "1", -1), -1);
  EXPECT_EQ(ini.read_number("new", "1", -1), 2);
  EXPECT_EQ(ini.sections(), std::vector<std::string>{"new"});
  ini.close();
}

TEST(Ini, ReadsThePlainFormAndFallsBackOnMissingOrNonNumericKeys) {
  // The text mixes CRLF and LF line ends and opens with a comment. Blanks around a key and its
  // value are dropped, blanks inside a value stay, and one pair of matching quotes, double or
  // single, is taken off.
  const IniData d = parse_ini(
      "; written by hand\r\n[SAVE]\r\n1=12\n  2 = 345  \n3=Ann Lee\n4=\"Quoted Name\"\n"
      "5='single'\n6=abc\n[OTHER]\n1=99\n");
  EXPECT_EQ(d.at("SAVE").at("1"), "12");
  EXPECT_EQ(d.at("SAVE").at("2"), "345");
  EXPECT_EQ(d.at("SAVE").at("3"), "Ann Lee");
  EXPECT_EQ(d.at("SAVE").at("4"), "Quoted Name");
  EXPECT_EQ(d.at("SAVE").at("5"), "single");
  EXPECT_EQ(parse_number(d.at("SAVE").at("6")), std::nullopt);
  EXPECT_EQ(d.at("OTHER").at("1"), "99");
}

// Blanks around the number and a leading plus are accepted, but the whole text must be a decimal
// number. Words and forms that strtod would take, such as nan, inf and 0x10, give nothing.
TEST(Ini, NumbersParseStrictly) {
  struct Case {
    const char* text;
    std::optional<double> value;
  } cases[] = {{"12", 12}, {" 7 ", 7}, {"+3", 3}, {"-2.5", -2.5}, {"1e3", 1000}, {"", std::nullopt},
               {"12abc", std::nullopt}, {"nan", std::nullopt}, {"inf", std::nullopt}, {"0x10", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(parse_number(c.text), c.value) << c.text;
}

TEST(Ini, EveryTruncationOfAFileParsesWithoutHarm) {
  const std::string full = format_ini({{"SAVE", {{"1", "12"}, {"2", "345"}, {"3", "A \"b\" = c"}}}});
  // Runs to n == full.size(), so both the empty text and the whole file are among the cuts.
  for (std::size_t n = 0; n <= full.size(); ++n) {
    IniData d = parse_ini(full.substr(0, n));
    // A key cut short reads as a shorter value, which the reader then refuses or takes.
    if (d.count("SAVE") && d["SAVE"].count("1")) {
      const std::string v = d["SAVE"]["1"];
      // Whatever the cut, key 1 may hold only a beginning of 12: nothing, 1 or 12.
      EXPECT_TRUE(v.empty() || v == "1" || v == "12") << v;
    }
  }
  // Bytes without a sensible structure: the point is that parsing returns, with at most two
  // sections made of them.
  EXPECT_TRUE(parse_ini("\x01\xff[[[=]]]\n=\n[\n]=x\n\"\\").size() <= 2);
}

TEST(DirStore, ReplacesFilesWholeAndKeepsNamesInsideTheFolder) {
  TempDir dir;
  DirStore store(dir.path());
  EXPECT_FALSE(store.exists("save.ini"));
  EXPECT_TRUE(store.write_atomic("save.ini", "one"));
  EXPECT_TRUE(store.write_atomic("save.ini", "two"));
  EXPECT_EQ(store.read("save.ini"), "two");
  // A name that climbs out of the folder is refused when writing and reported as absent when asked
  // for.
  EXPECT_FALSE(store.write_atomic("../escape.ini", "x"));
  EXPECT_FALSE(store.exists("../escape.ini"));
  EXPECT_TRUE(store.remove("save.ini"));
  EXPECT_FALSE(store.remove("save.ini"));
  DirStore missing(dir.path() + "/no/such/folder");
  EXPECT_FALSE(missing.write_atomic("save.ini", "x"));  // fails quietly
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST(Ini, AByteOrderMarkAndAnyLineEndReadAsTheSameFile) {
  const IniData expected = {{"SAVE", {{"1", "12"}, {"2", "345"}, {"3", "Ann"}}}};
  // A lone CR, a lone LF and CRLF each end a line, even mixed in one file. The last form also
  // leaves its final line without an end, and its key must still be read.
  const char* forms[] = {
      "[SAVE]\n1=12\n2=345\n3=Ann\n",
      "\xEF\xBB\xBF[SAVE]\n1=12\n2=345\n3=Ann\n",
      "[SAVE]\r1=12\r2=345\r3=Ann\r",
      "[SAVE]\r\n1=12\r\n2=345\r\n3=Ann\r\n",
      "\xEF\xBB\xBF[SAVE]\r1=12\r\n2=345\n3=Ann",
  };
  for (const char* text : forms) EXPECT_EQ(parse_ini(text), expected) << text;
}

// A store whose save.ini is there but never readable, as with a file the
// player's account may not read.
class UnreadableStore : public FileStore {
 public:
  // Present by exists() yet empty-handed from read(): this pair of answers sets an unreadable file
  // apart from one that is not there.
  bool exists(const std::string&) const override { return !gone; }
  std::optional<std::string> read(const std::string&) const override { return std::nullopt; }
  bool write_atomic(const std::string&, const std::string&) override {
    ++writes;
    return true;
  }
  // The assignment is intended: it marks the file as gone and returns true for success.
  bool remove(const std::string&) override { return gone = true; }
  bool gone = false;
  int writes = 0;
};

TEST(Ini, AFileThatIsThereButCannotBeReadIsNeverWrittenOver) {
  UnreadableStore store;
  IniFile ini(&store);
  ini.open("save.ini");
  EXPECT_EQ(ini.read_number("SAVE", "1", 1), 1) << "read as empty";
  ini.write_number("SAVE", "1", 5);
  // The number was taken in memory, but close() reports failure and leaves the store alone. The
  // second round shows that a refused close does not clear the way for the next one.
  EXPECT_FALSE(ini.close());
  ini.open("save.ini");
  ini.write_number("SAVE", "2", 9);
  EXPECT_FALSE(ini.close());
  EXPECT_EQ(store.writes, 0);
  // Once the player deletes it, a new file is the game's own.
  EXPECT_TRUE(ini.remove("save.ini"));
  ini.open("save.ini");
  ini.write_number("SAVE", "1", 2);
  EXPECT_TRUE(ini.close());
  // After the removal exists() says no, so the same empty read now means a new file, and the
  // single write goes through.
  EXPECT_EQ(store.writes, 1);
}

TEST(Ini, AFileLargerThanTheLimitIsLeftExactlyAsItIs) {
  testing::TempDir dir;
  // The header, the key and the last newline put this 13 bytes over the limit. The padding is one
  // long comment line, so the text is valid INI: had it been read, key 1 would give 12 below and
  // not the fallback 1.
  const std::string huge = "[SAVE]\n1=12\n" + std::string(kMaxStoredFile, ';') + "\n";
  dir.write("save.ini", huge);
  DirStore store(dir.path());
  EXPECT_FALSE(store.read("save.ini").has_value());
  IniFile ini(&store);
  ini.open("save.ini");
  EXPECT_EQ(ini.read_number("SAVE", "1", 1), 1);
  ini.write_number("SAVE", "1", 3);
  EXPECT_FALSE(ini.close());
  EXPECT_EQ(dir.read("save.ini"), huge);
  // Exactly at the limit it is still read.
  dir.write("small.ini", std::string(kMaxStoredFile, ';'));
  EXPECT_TRUE(store.read("small.ini").has_value());
}

}  // namespace
}  // namespace zv
