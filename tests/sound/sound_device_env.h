// The sound tests' audio device: SDL's file-writing driver, so what the audio thread produced
// can be read back from a raw file.
#pragma once

#include <poll.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <string>

namespace sound_test {

// Output into `file` as raw signed 16-bit frames; `paced` keeps real time, otherwise the audio
// thread runs as fast as it can.
inline void UseDiskAudio(const std::string& file, bool paced = false) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  if (paced) {
    unsetenv("SDL_DISKAUDIODELAY");
  } else {
    setenv("SDL_DISKAUDIODELAY", "0", 1);
  }
}

// No audio device at all: SDL is asked for a driver that does not exist.
inline void UseNoAudio() { setenv("SDL_AUDIODRIVER", "no-such-driver", 1); }

// Sleeps on the eventfd until `done` holds or `timeoutMs` passed; true when it holds.
template <typename Predicate>
bool WaitOnEventFd(int fd, Predicate done, int timeoutMs = 5000) {
  for (int waited = 0; !done(); waited += 10) {
    if (waited >= timeoutMs) {
      return false;
    }
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 10) > 0) {
      std::uint64_t count;
      [[maybe_unused]] auto got = read(fd, &count, sizeof count);
    }
  }
  return true;
}

}  // namespace sound_test
