// The submit and list requests: addresses, form bodies, the device id.
#include "leaderboard/requests.h"

#include <gtest/gtest.h>

#include <regex>

#include "leaderboard/tests/board_fixture.h"

namespace zv {
namespace {

using testing::At;
using testing::Board;

// The submission object stands first here, yet its request goes out second: the list asks as its
// screen opens, while the submission waits 2 frames. The tests below therefore read sent[0] as the
// list request and sent[1] as the submit request.
const std::vector<At> kBothRequests = {{"object119sendhighscore", 0, 0},
                                              {"object119drawhighscore1", 25, 180}};

// Checks both bodies whole, so the order of the fields counts too, and the total must go out as
// 754 with no decimal point.
TEST(Requests, CarryTheInstallIdAndTheClientValue) {
  Board b("3f0c9a1e5b7d4c2a8e6f1b3d5a7c9e0f");
  b.game_state().namelocal = "Ann";
  b.game_state().fintimer = 754;
  b.open(kBothRequests);
  b.step(2);
  ASSERT_EQ(b.sent.size(), 2u);
  const auto& list = b.sent[0].request;
  EXPECT_EQ(list.url, "https://localhost:8443/quelmira/ShowHiscore.php");
  EXPECT_EQ(list.body, "id=3f0c9a1e5b7d4c2a8e6f1b3d5a7c9e0f&hash=4817");
  EXPECT_EQ(list.content_type, "application/x-www-form-urlencoded");
  const auto& submit = b.sent[1].request;
  EXPECT_EQ(submit.url, "https://localhost:8443/quelmira/addHiscore.php");
  EXPECT_EQ(submit.body, "id=3f0c9a1e5b7d4c2a8e6f1b3d5a7c9e0f&value=754&name=Ann&hash=4817");
  EXPECT_EQ(submit.content_type, "application/x-www-form-urlencoded");
}

// The address is joined directly to the path, which brings its own leading slash. With no install
// id the id field is a random draw, so only the end of the body is compared.
TEST(Requests, FollowTheSettings) {
  GameSettings settings;
  settings.service_url = "https://scores.example.org";
  settings.client_value = "9021";
  Board b(std::nullopt, 7, settings);
  b.open(kBothRequests);
  b.step(2);
  ASSERT_EQ(b.sent.size(), 2u);
  EXPECT_EQ(b.sent[0].request.url, "https://scores.example.org/quelmira/ShowHiscore.php");
  EXPECT_EQ(b.sent[1].request.url, "https://scores.example.org/quelmira/addHiscore.php");
  EXPECT_TRUE(b.sent[1].request.body.ends_with("&hash=9021")) << b.sent[1].request.body;
}

TEST(Requests, WithoutAnInstallIdEachRequestDrawsItsOwnNumber) {
  // Accepts 0 to 999999 without leading zeros: _0 and _42 match, _042 does not.
  const std::regex id_form("id=_(0|[1-9][0-9]{0,5})&.*");
  // Two draws may be equal by chance under one seed, so the test asks only that they differ under
  // at least one of the three.
  bool ever_differ = false;
  for (std::uint64_t seed : {1, 2, 3}) {
    Board b(std::nullopt, seed);
    b.open(kBothRequests);
    b.step(2);
    ASSERT_EQ(b.sent.size(), 2u);
    std::smatch list, submit;
    ASSERT_TRUE(std::regex_match(b.sent[0].request.body, list, id_form)) << b.sent[0].request.body;
    ASSERT_TRUE(std::regex_match(b.sent[1].request.body, submit, id_form)) << b.sent[1].request.body;
    ever_differ |= list[1] != submit[1];
  }
  EXPECT_TRUE(ever_differ);
}

// Seeding again with 42 replays the same sequence. Both comparisons hold only if each device_id
// call takes exactly one draw, with the same range, from the runtime's generator.
TEST(Requests, TheDrawsComeFromTheGamesRandomSource) {
  Board b(std::nullopt);
  Runtime& rt = b.rt();
  rt.seed(42);
  const std::string first = device_id(rt), second = device_id(rt);
  rt.seed(42);
  EXPECT_EQ(first, "_" + std::to_string(rt.random_int(0, 999999)));
  EXPECT_EQ(second, "_" + std::to_string(rt.random_int(0, 999999)));
  // With an install id present the id is returned as it is, without the "_" prefix.
  Board with_id("abc");
  EXPECT_EQ(device_id(with_id.rt()), "abc");
}

// An unencoded "x&value=1" would end the name and add a second value field; encoded, it stays one
// name. A space becomes %20, not "+", and a real "+" becomes %2B. Letters outside ASCII take one
// %XX for each UTF-8 byte, so "ë" becomes %C3%AB.
TEST(Requests, EveryValueIsPercentEncoded) {
  struct Case {
    const char* name;
    const char* sent;
  } cases[] = {
      {"Ann", "Ann"},
      {"Tom & Jerry", "Tom%20%26%20Jerry"},
      {"x&value=1", "x%26value%3D1"},
      {"a+b", "a%2Bb"},
      {"100%", "100%25"},
      {"Zoë Ødegård", "Zo%C3%AB%20%C3%98deg%C3%A5rd"},
      {"Åsa-Lena_K.~", "%C3%85sa-Lena_K.~"},
      {"\"/?#\n", "%22%2F%3F%23%0A"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(form_value(c.name), c.sent) << c.name;
    EXPECT_EQ(submit_body("_5", 61, c.name, "4817"),
              std::string("id=_5&value=61&name=") + c.sent + "&hash=4817");
  }
  // The id and the client value pass through the same encoding as the name, which their usual
  // digits and letters would not show.
  EXPECT_EQ(submit_body("a b", 0, "n", "48 17"), "id=a%20b&value=0&name=n&hash=48%2017");
  EXPECT_EQ(list_body("_0", "4817"), "id=_0&hash=4817");
}

// The name and total are read when the request is sent, not when the object is created, so "Early"
// and 10 must not appear in the body.
TEST(Requests, TheSubmitRequestCarriesTheNameAndTotalOfItsMoment) {
  Board b;
  b.game_state().namelocal = "Early";
  b.game_state().fintimer = 10;
  b.open({{"object119sendhighscore", 0, 0}});
  b.game_state().namelocal = "Tom & Jerry";  // changed before the 2 frames are up
  b.game_state().fintimer = 3725;
  // One frame after opening is still too early; the next one sends.
  b.step(1);
  EXPECT_TRUE(b.sent.empty());
  b.step(1);
  ASSERT_EQ(b.sent.size(), 1u);
  EXPECT_EQ(b.sent[0].request.body,
            "id=3f0c9a1e5b7d4c2a8e6f1b3d5a7c9e0f&value=3725&name=Tom%20%26%20Jerry&hash=4817");
  // The object keeps the id that the post returned.
  EXPECT_EQ(b.object("object119sendhighscore")["request"], b.sent[0].id);
}

}  // namespace
}  // namespace zv
