// The list reply is built once per change of the best entries: asking again
// without a change, or after a submit that does not reach them, builds
// nothing; a change does, once. On both backends.
#include <gtest/gtest.h>

#include "server/list_cache.h"
#include "server/reply.h"
#include "server/tests/backends.h"

namespace zv::server::testing {
namespace {

class ListCacheTest : public BackendTest {};

TEST_P(ListCacheTest, BuildsTheReplyOncePerChangeOfTheBestEntries) {
  auto store = open_store(db_url);
  for (int i = 0; i < 10; ++i) store->submit({"d" + std::to_string(i), false, "N", 100 + i});
  ListCache cache(common_headers("*"));
  EXPECT_EQ(cache.current(), nullptr);
  auto first = cache.refresh(*store);
  EXPECT_EQ(cache.builds(), 1u);
  EXPECT_EQ(cache.current(), first);
  EXPECT_EQ(first->response, build_reply(200, first->body, common_headers("*")));

  cache.refresh(*store);
  store->submit({"slow", false, "Slow", 500});  // not among the best ten
  cache.refresh(*store);
  EXPECT_EQ(cache.builds(), 1u);
  EXPECT_EQ(cache.current(), first);

  store->submit({"fast", false, "Fast", 5});
  auto second = cache.refresh(*store);
  EXPECT_EQ(cache.builds(), 2u);
  EXPECT_LT(second->body.find("___Fast___5,,,"), second->body.find(",,,")) << "first record: " << second->body;

  cache.invalidate();
  EXPECT_EQ(cache.current(), nullptr);
  EXPECT_EQ(cache.refresh(*store), second) << "invalidated, but unchanged: not built again";
  EXPECT_EQ(cache.builds(), 2u);
}

// After a commit the list is read again only when the batch could reach it.
TEST_P(ListCacheTest, OnlyAFasterTimeThanTheLastOfAFullListCanChangeIt) {
  auto store = open_store(db_url);
  ListCache cache(common_headers(""));
  std::vector<Submission> slow = {{"s", false, "S", 500}};
  cache.refresh(*store);
  EXPECT_TRUE(cache.could_change(slow)) << "the list is not full";
  for (int i = 0; i < 10; ++i) store->submit({"d" + std::to_string(i), false, "N", 100 + i});
  cache.refresh(*store);
  EXPECT_FALSE(cache.could_change(slow));
  EXPECT_FALSE(cache.could_change({{"_7", true, "Tie", 109}})) << "an equal time ranks behind";
  EXPECT_TRUE(cache.could_change({{"d3", false, "Better", 104}, {"x", false, "X", 900}}));
  EXPECT_TRUE(cache.could_change({{"_8", true, "Fast", 1}}));
  cache.invalidate();
  EXPECT_TRUE(cache.could_change(slow)) << "invalidated";
}

ZV_ALL_BACKENDS(ListCacheTest);

}  // namespace
}  // namespace zv::server::testing
