#pragma once
// Standard error sent nowhere for as long as the object lives: while SDL
// looks for a sound device or a display, the libraries behind it print lines
// of their own for every one they try; the game then says in one line what
// came of it. Used by sdl_audio.cpp and video_start.cpp.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace zv::sdl {

class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace zv::sdl
