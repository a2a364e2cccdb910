#pragma once
// Hands from a helper thread (the submit queue's writer, the daily threads)
// back to the connections' threads, one batch at a time: while a PostGroup
// lives on a thread, what post_to() hands to an event loop waits in the
// group, and when the group ends each loop gets its share as one handler,
// in the order it was handed. So a commit of a hundred results wakes each
// loop once, not a hundred times. Without a group, post_to() posts at once.
// Used by connection.h, submit_queue.cpp and daily_work.h.

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/post.hpp>
#include <functional>
#include <utility>
#include <vector>

namespace zv::server {

class PostGroup {
 public:
  using Executor = boost::asio::any_io_executor;

  PostGroup() : outer_(current()) { current() = this; }
  ~PostGroup() {
    current() = outer_;
    flush();
  }
  PostGroup(const PostGroup&) = delete;
  PostGroup& operator=(const PostGroup&) = delete;

  // Posts what waits (each loop's share as one handler); the group goes on.
  void flush() {
    for (Share& s : shares_) {
      if (s.handlers.size() == 1) {
        boost::asio::post(s.executor, std::move(s.handlers.front()));
      } else {
        boost::asio::post(s.executor, [handlers = std::move(s.handlers)]() mutable {
          for (auto& h : handlers) h();
        });
      }
    }
    shares_.clear();
  }

  // Into the thread's group when there is one, else posted at once.
  static void post_to(const Executor& ex, std::function<void()> handler) {
    PostGroup* group = current();
    if (!group) return boost::asio::post(ex, std::move(handler));
    for (Share& s : group->shares_) {
      if (s.executor == ex) return s.handlers.push_back(std::move(handler));
    }
    group->shares_.push_back({ex, {}});
    group->shares_.back().handlers.push_back(std::move(handler));
  }

 private:
  struct Share {
    Executor executor;
    std::vector<std::function<void()>> handlers;
  };

  static PostGroup*& current() {
    thread_local PostGroup* group = nullptr;
    return group;
  }

  PostGroup* outer_;
  std::vector<Share> shares_;  // a few: one per event loop
};

}  // namespace zv::server
