#pragma once
// The list reply, built once per change of the best entries and then sent
// as it is to every list request: the whole 200 reply of a kept-alive
// connection, and its body for the others. Refreshed by the submit queue
// after each committed batch and when another process changed the entries;
// read by the connections of every thread. Thread-safe.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/store.h"

namespace zv::server {

struct ListReply {
  std::string body;
  std::string response;  // status line, headers and body, connection kept alive
};

class ListCache {
 public:
  // `common_headers` as reply.h makes them.
  explicit ListCache(std::string common_headers) : common_(std::move(common_headers)) {}

  // The reply for the current entries; null when it must be refreshed first.
  std::shared_ptr<const ListReply> current() const { return current_.load(); }

  // Reads the best entries and builds a new reply when they differ from the
  // last ones. Throws StoreError (and leaves the cache to be refreshed).
  std::shared_ptr<const ListReply> refresh(Store& store);

  // The entries may have changed: the next list request refreshes.
  void invalidate();

  // False when these stored submissions cannot have changed the best
  // entries: none is faster than the last of a full list. (A slower or equal
  // time ranks behind it, and a device's worse time is not stored.)
  bool could_change(const std::vector<Submission>& stored);

  // How many replies were built so far.
  std::uint64_t builds() const { return builds_.load(); }

 private:
  const std::string common_;
  std::mutex refresh_mutex_;
  std::vector<Entry> entries_;              // under refresh_mutex_, as is
  std::shared_ptr<const ListReply> last_;  // the reply built from them
  std::atomic<std::uint64_t> generation_{0};  // counts invalidate()
  std::atomic<std::shared_ptr<const ListReply>> current_;
  std::atomic<std::uint64_t> builds_{0};
};

}  // namespace zv::server
