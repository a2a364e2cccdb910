// Form decoding, UTF-8 reading, name cleaning and the checks that decide a
// request's status, as pure functions (the HTTP tests cover the wiring).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/form.h"
#include "server/request_check.h"
#include "server/text.h"

namespace zv::server {
namespace {

TEST(Form, DecodesTheWayTheGameEncodes) {
  FormResult f = parse_form("id=ab-c._~&name=A%20%26%3D%2B+b%C3%A9&&value=7&flag");
  ASSERT_TRUE(f.ok);
  ASSERT_EQ(f.fields.size(), 4u);
  EXPECT_EQ(f.fields[0].value, "ab-c._~");
  EXPECT_EQ(f.fields[1].value, "A &=+ b\xC3\xA9");
  EXPECT_EQ(f.fields[2].key, "value");
  EXPECT_EQ(f.fields[3].key, "flag");
  EXPECT_EQ(f.fields[3].value, "");
}

TEST(Form, RefusesMalformedEscapes) {
  for (const char* body : {"name=%", "name=%4", "name=%G1", "name=%4G", "na%zme=x", "name=ok&id=%%41"}) {
    EXPECT_FALSE(parse_form(body).ok) << body;
  }
}

TEST(Utf8, RefusesInvalidSequences) {
  for (std::string bad : {std::string("\xFF"), std::string("\xC3"), std::string("\xC0\xAF"),  // overlong '/'
                          std::string("\xED\xA0\x80"),                                         // surrogate
                          std::string("\xF4\x90\x80\x80"),                                     // past U+10FFFF
                          std::string("a\x80")}) {
    EXPECT_FALSE(decode_utf8(bad)) << bad;
  }
  auto ok = decode_utf8("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  ASSERT_TRUE(ok);
  EXPECT_EQ(*ok, (std::vector<char32_t>{U'a', 0xE9, 0x20AC, 0x1F600}));
}

std::string clean(const std::string& raw, std::size_t max = 24) { return clean_name(*decode_utf8(raw), max); }

TEST(CleanName, RemovesControlsAndBreaksSeparators) {
  struct Case {
    std::string raw, stored;
  } cases[] = {
      {"Ann", "Ann"},
      {"An\nn\r\t\x7F", "Ann"},
      {"A\xC2\x85" "b", "Ab"},  // C1 control NEL
      {"a___b", "a__b"},
      {"a______b,,,,c", "a__b,,c"},
      {"x_", "x"},      // would join the "___" after the name
      {"_x", "_x"},     // harmless in front
      {"__", ""},       // nothing left: refused by the caller
      {"\n\n", ""},
      {"  spaced  ", "  spaced  "},
      // Invisible characters that could make one name display as another.
      {"Ann\u202Eeb", "Anneb"},              // right-to-left override
      {"\u202Ab\u202C\u202D\u2066c\u2069", "bc"},  // embedding, pop, override, isolates
      {"A\u200Bn\u200Cn\u200D\u2060", "Ann"},  // zero-width space, (non-)joiner, word joiner
      {"\uFEFFBob\u200E\u200F\u061C", "Bob"},  // no-break space, directional marks
      {"\u200B\u202E", ""},                 // nothing visible left: refused
      // Default-ignorable and other invisible code points.
      {"A\u00ADn\u034Fn\u180B\u206A\u206F", "Ann"},   // soft hyphen, grapheme joiner, selector, deprecated formats
      {"Bob\uFE0F\uFFF9\uFFFA\uFFFB", "Bob"},           // variation selector, interlinear annotation
      {"C\U000E0041\U000E007Fy", "Cy"},                   // tag characters
      {"\u115F\u1160\u3164\uFFA0", ""},                  // Hangul fillers: nothing left
      {"Dan\u2028Lee\u2029", "Dan Lee "},                 // line and paragraph separators
      // Stacked combining marks: four after a letter stay, more are dropped.
      {"e\u0301\u0302\u0303\u0304\u0305\u0306f\u0301", "e\u0301\u0302\u0303\u0304f\u0301"},
      {"Vi\u1EC7t", "Vi\u1EC7t"},
      // Only spaces: the empty name, refused.
      {"   ", ""},
      {" \u00A0\u3000\u2028", ""},
      {"  x ", "  x "},
  };
  for (const Case& c : cases) EXPECT_EQ(clean(c.raw), c.stored) << c.raw;
}

TEST(CleanName, CutsToWholeCharacters) {
  EXPECT_EQ(clean("abcdefghijklmnopqrstuvwxyz"), "abcdefghijklmnopqrstuvwx");
  std::string euros;
  for (int i = 0; i < 30; ++i) euros += "\xE2\x82\xAC";
  EXPECT_EQ(clean(euros), euros.substr(0, 24 * 3));
  EXPECT_EQ(clean("ab\xF0\x9F\x98\x80" "cd", 3), "ab\xF0\x9F\x98\x80");
  EXPECT_EQ(clean("abc_defg", 4), "abc");  // the cut leaves a trailing '_'
}

const CheckRules kRules{"4817", 24};

TEST(CheckSubmit, AcceptsTheGamesRequest) {
  SubmitCheck c = check_submit("id=5A3F&value=754&name=Ann%20Lee&hash=4817", kRules);
  ASSERT_EQ(c.status, 200) << c.reason;
  EXPECT_EQ(c.submission.device, "5A3F");
  EXPECT_FALSE(c.submission.standalone);
  EXPECT_EQ(c.submission.name, "Ann Lee");
  EXPECT_EQ(c.submission.seconds, 754);
  EXPECT_TRUE(check_submit("id=_123&value=0&name=x&hash=4817", kRules).submission.standalone);
  EXPECT_EQ(check_submit("id=a&value=2147483647&name=x&hash=4817", kRules).status, 200);
  EXPECT_EQ(check_submit("id=a&value=1&name=x&hash=4817&extra=1", kRules).status, 200);
}

TEST(CheckSubmit, WrongClientValueWinsOverOtherFaults) {
  EXPECT_EQ(check_submit("id=&value=x&name=&hash=1234", kRules).status, 403);
  EXPECT_EQ(check_list("id=&hash=48170", kRules).status, 403);
  EXPECT_EQ(check_list("id=a&hash=4817", kRules).status, 200);
}

}  // namespace
}  // namespace zv::server
