/*
 * Rebuilds the reply only when the entries differ from those it was built from; otherwise last_,
 * which survives invalidation, becomes current again. A mutex serialises refreshes, while
 * invalidate() takes no part in it.
 */
#include "server/list_cache.h"

#include "protocol/reply_format.h"
#include "server/list_reply.h"
#include "server/reply.h"

namespace zv::server {

std::shared_ptr<const ListReply> ListCache::refresh(Store& store) {
  std::lock_guard lock(refresh_mutex_);
  // A change that lands while the entries are read leaves the cache to be
  // refreshed again.
  std::uint64_t generation = generation_.load();
  std::vector<Entry> entries;
  try {
    entries = store.best(reply_format::kListSize);
  } catch (...) {
    current_.store(nullptr);
    throw;
  }
  std::shared_ptr<const ListReply> reply = last_;
  if (!reply || entries != entries_) {
    auto fresh = std::make_shared<ListReply>();
    fresh->body = format_list_reply(entries);
    fresh->response = build_reply(200, fresh->body, common_);
    entries_ = std::move(entries);
    builds_++;
    reply = last_ = std::move(fresh);
  }
  current_.store(reply);
  // An invalidate() during the read may have come before the store above, which would then revive
  // an outdated reply; the changed count clears it again.
  if (generation_.load() != generation) current_.store(nullptr);
  return reply;
}

bool ListCache::could_change(const std::vector<Submission>& stored) {
  std::lock_guard lock(refresh_mutex_);
  // A list that is not full can take any time, and without a current reply the kept entries may be
  // outdated.
  if (!last_ || !current_.load() || entries_.size() < reply_format::kListSize) return true;
  for (const Submission& s : stored) {
    if (s.seconds < entries_.back().seconds) return true;
  }
  return false;
}

void ListCache::invalidate() {
  generation_++;
  current_.store(nullptr);
}

}  // namespace zv::server
