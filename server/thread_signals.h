#pragma once
// The signals the service acts on (main.cpp) are taken by one thread; the
// service's helper threads block them, so that none of them, started before
// that thread, is picked to receive one and ends the process mid-request.

#include <pthread.h>
#include <signal.h>

#include <thread>
#include <utility>

namespace zv::server {

inline sigset_t service_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : {SIGTERM, SIGINT, SIGQUIT, SIGHUP, SIGUSR1}) sigaddset(&set, sig);
  return set;
}

inline void block_service_signals() {
  sigset_t set = service_signals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

// A helper thread with those signals blocked from its first instruction (it
// inherits the mask it is made under). Blocking them only inside the thread
// leaves a moment in which a signal sent once the service says it listens
// could pick the new thread and end the process with the default action.
template <class Body>
std::thread helper_thread(Body&& body) {
  sigset_t set = service_signals(), before;
  pthread_sigmask(SIG_BLOCK, &set, &before);
  std::thread thread(std::forward<Body>(body));
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return thread;
}

}  // namespace zv::server
