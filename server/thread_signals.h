#pragma once
// The signals the service acts on (main.cpp) are taken by one thread; the
// service's helper threads block them, so that none of them, started before
// that thread, is picked to receive one and ends the process mid-request.

#include <pthread.h>
#include <signal.h>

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

}  // namespace zv::server
