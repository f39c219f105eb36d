// The child process: forked with SDL_image already loaded, so it maps nothing new; its
// signals at their defaults (the viewer's handlers would give the terminal back), its
// output to /dev/null, its address space and its time limited. It sends the frames back
// through a pipe; the viewer waits for them no longer than the time cap.
#include "viewers/picture_decoder.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

#include "sdl/sdl_image_library.h"
#include "viewers/picture_header.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang tells of the sanitizer through __has_feature, GCC through __SANITIZE_ADDRESS__, which
// RunChild tests beside this macro. The tests are nested because a preprocessor without
// __has_feature could not parse its call on one line with defined().
#define ZULK_HAS_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef ZULK_HAS_ADDRESS_SANITIZER
#define ZULK_HAS_ADDRESS_SANITIZER 0
#endif

namespace {

// The real clock, whatever clock the console runs on: the child's time passes for real.
std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// LoadLibraries sets `image` only once `sdl` is there, so a caller that finds `image` not null may
// use both.
struct Libraries {
  const SdlImageLibrary* image = nullptr;
  const SdlSurfaceLibrary* sdl = nullptr;
};

Libraries LoadLibraries(std::string& why) {
  Libraries libraries;
  libraries.sdl = LoadSdlSurfaces(why);
  if (libraries.sdl != nullptr) libraries.image = LoadSdlImage(why);
  return libraries;
}

// A surface as 0x00RRGGBB, its alpha laid over black.
bool CopyFrame(const SdlSurfaceLibrary& sdl, SDL_Surface* surface, PixelImage& image) {
  // One 32-bit layout for every source format, so the loop below reads each pixel as a single
  // 0xAARRGGBB word. The converted surface is a new one that belongs to this function and is freed
  // at its end.
  SDL_Surface* argb = sdl.ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  if (argb == nullptr) return false;
  image.width = argb->w;
  image.height = argb->h;
  image.pixels.resize(static_cast<std::size_t>(argb->w) * static_cast<std::size_t>(argb->h));
  for (int y = 0; y < argb->h; ++y) {
    // The source steps by its pitch, in bytes, as a surface may pad its rows; the output is
    // packed, with row y starting at y * w.
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                             static_cast<std::ptrdiff_t>(y) * argb->pitch);
    std::uint32_t* out = image.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(argb->w);
    for (int x = 0; x < argb->w; ++x) {
      const std::uint32_t p = row[x];
      const std::uint32_t a = p >> 24;
      if (a == 0xFF) {
        out[x] = p & 0xFFFFFF;
        continue;
      }
      // Over black only the colour's own share is left, c * a / 255, and the 127 rounds it to the
      // nearest. With c = 200 and a = 128: 25600 + 127 = 25727, divided by 255 gives 100.
      const auto over = [a](std::uint32_t c) { return (c * a + 127) / 255; };
      out[x] = (over(p >> 16 & 0xFF) << 16) | (over(p >> 8 & 0xFF) << 8) | over(p & 0xFF);
    }
  }
  sdl.FreeSurface(argb);
  return true;
}

// Pipe records: 'P', then width, height and the frame count; per frame its delay and pixels.
// Or 'E' and a message.
bool WriteAll(int fd, const void* data, std::size_t length) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  while (length > 0) {
    // A pipe may take only part of a large frame, so the loop goes on from where the last write
    // stopped.
    const ssize_t n = write(fd, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
  return true;
}

// The message needs no length, since the end of the pipe ends it. Numbers go in the machine's own
// byte order, as both ends are the same program. The size is sent once for all frames, so every
// frame must hold exactly width x height pixels; DecodePictureBytes checks that.
void SendResult(int fd, const DecodeResult& result) {
  if (const auto* why = std::get_if<std::string>(&result)) {
    WriteAll(fd, "E", 1);
    WriteAll(fd, why->data(), why->size());
    return;
  }
  const auto& picture = std::get<DecodedPicture>(result);
  const std::int32_t head[3] = {picture.width, picture.height, static_cast<std::int32_t>(picture.frames.size())};
  if (!WriteAll(fd, "P", 1) || !WriteAll(fd, head, sizeof head)) return;
  for (const PictureFrame& frame : picture.frames) {
    const std::int32_t delay = frame.delayMs;
    if (!WriteAll(fd, &delay, sizeof delay)) return;
    if (!WriteAll(fd, frame.image.pixels.data(), frame.image.pixels.size() * sizeof(std::uint32_t))) return;
  }
}

// Reads `length` bytes by the deadline.
bool ReadAll(int fd, void* data, std::size_t length, std::int64_t deadlineMs) {
  auto* bytes = static_cast<std::uint8_t*>(data);
  while (length > 0) {
    // The deadline is a point in time, not a span, so the calls for one picture share a single
    // allowance. Each poll waits at most a second before the clock is read again: with 2300 ms
    // left and nothing coming, about 1000, 1000 and 300 ms.
    const std::int64_t left = deadlineMs - NowMs();
    if (left <= 0) return false;
    pollfd wait{fd, POLLIN, 0};
    const int ready = poll(&wait, 1, static_cast<int>(std::min<std::int64_t>(left, 1000)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    const ssize_t n = read(fd, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    // 0 is the end of the pipe: the child has gone before sending all that was asked for.
    if (n <= 0) return false;
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
  return true;
}

DecodeResult ReceiveResult(int fd, const PictureLimits& limits, std::int64_t deadlineMs) {
  char kind = 0;
  // Not even the first byte came: the child ran out of time, or a limit or a crash ended it before
  // it could answer.
  if (!ReadAll(fd, &kind, 1, deadlineMs)) return std::string("the picture could not be decoded in time or memory");
  if (kind == 'E') {
    std::string why;
    char buffer[256];
    for (;;) {
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      why.append(buffer, static_cast<std::size_t>(n));
      // At most 1024 bytes are held when a read begins and it adds up to 256, so a message stays
      // within 1280 bytes.
      if (why.size() > 1024) break;
    }
    return why.empty() ? std::string("the picture could not be decoded") : why;
  }
  std::int32_t head[3] = {};
  if (kind != 'P' || !ReadAll(fd, head, sizeof head, deadlineMs)) return std::string("the decoder's answer broke off");
  // Checked again on this side, before the numbers size any memory, because the child that sent
  // them has been working on the picture's data. The product is made in 64 bits, where two 32-bit
  // sizes cannot overflow. With the default limits two frames of 4096 x 4096 just fit the total of
  // 33554432 pixels, and a third is refused.
  const std::int64_t framePixels = std::int64_t{head[0]} * head[1];
  if (head[0] <= 0 || head[1] <= 0 || head[2] <= 0 || framePixels > limits.maxFramePixels ||
      framePixels * head[2] > limits.maxTotalPixels) {
    return std::string("the decoder's answer is out of bounds");
  }
  DecodedPicture picture{head[0], head[1], {}};
  picture.frames.resize(static_cast<std::size_t>(head[2]));
  for (PictureFrame& frame : picture.frames) {
    std::int32_t delay = 0;
    frame.image.width = head[0];
    frame.image.height = head[1];
    frame.image.pixels.resize(static_cast<std::size_t>(framePixels));
    if (!ReadAll(fd, &delay, sizeof delay, deadlineMs) ||
        !ReadAll(fd, frame.image.pixels.data(), frame.image.pixels.size() * sizeof(std::uint32_t), deadlineMs)) {
      return std::string("the decoder's answer broke off");
    }
    frame.delayMs = delay;
  }
  return picture;
}

// The address space this process has mapped now, from /proc/self/statm.
std::int64_t MappedBytes() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  long pages = 0;
  // The first field is the total program size, counted in pages.
  const int read = std::fscanf(statm, "%ld", &pages);
  std::fclose(statm);
  return read == 1 ? std::int64_t{pages} * sysconf(_SC_PAGESIZE) : 0;
}

// Must not return: the child would go on as a second viewer on the same terminal.
[[noreturn]] void RunChild(int fd, std::span<const std::uint8_t> bytes, const PictureLimits& limits,
                           std::int64_t mappedAtStart) {
  // SIGKILL and SIGSTOP cannot be changed; signal() refuses them and the loop goes on.
  for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) signal(signalNumber, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  // The mask is inherited through the fork. A SIGALRM blocked there would stay pending, and the
  // alarm below would end nothing.
  sigprocmask(SIG_SETMASK, &none, nullptr);
  const int null = open("/dev/null", O_RDWR);
  if (null >= 0) {
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
  }
  // Rounded up to whole seconds: 5000 ms gives 5, 5001 ms gives 6. The soft limit sends SIGXCPU,
  // the hard one a second later SIGKILL.
  const rlim_t seconds = static_cast<rlim_t>((limits.timeMs + 999) / 1000);
  const rlimit cpu{seconds, seconds + 1};
  setrlimit(RLIMIT_CPU, &cpu);
  // The CPU limit stands still while the child sleeps or waits on the pipe; the alarm counts real
  // time.
  alarm(static_cast<unsigned>(seconds));
#if !defined(ZULK_SANITIZE) && !defined(__SANITIZE_ADDRESS__) && !ZULK_HAS_ADDRESS_SANITIZER
  // Not under AddressSanitizer, whose shadow memory is address space too.
  const auto cap = static_cast<rlim_t>(mappedAtStart + limits.memoryBytes);
  // RLIMIT_AS counts everything mapped, what came over from the viewer too, so the allowance goes
  // on top: 300 MiB at the fork and the default 512 MiB make a cap of 812 MiB.
  const rlimit memory{cap, cap};
  setrlimit(RLIMIT_AS, &memory);
#else
  (void)mappedAtStart;
#endif
  SendResult(fd, DecodePictureBytes(bytes, limits));
  // _exit, not exit: the viewer's exit handlers and unwritten stdio buffers were copied by the
  // fork and must not run or be flushed here as well.
  _exit(0);
}

// Why the header alone refuses the picture, or nothing.
std::optional<std::string> RefusalByHeader(std::span<const std::uint8_t> bytes, const PictureLimits& limits) {
  const std::optional<PictureHeader> header = ReadPictureHeader(bytes);
  if (!header) return "not a PCX, GIF, PNG, JPEG or BMP picture";
  if (std::int64_t{header->width} * header->height > limits.maxFramePixels) {
    return "the picture says it is " + std::to_string(header->width) + " x " + std::to_string(header->height) +
           " pixels, more than the viewer decodes";
  }
  return std::nullopt;
}

}  // namespace

DecodeResult DecodePictureBytes(std::span<const std::uint8_t> bytes, const PictureLimits& limits) {
  if (auto refusal = RefusalByHeader(bytes, limits)) return std::move(*refusal);
  std::string why;
  const Libraries libraries = LoadLibraries(why);
  if (libraries.image == nullptr) return "cannot load SDL_image: " + why;
  SDL_RWops* source = libraries.sdl->RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (source == nullptr) return std::string(libraries.sdl->GetError());
  // The 1 gives `source` to SDL_image, which closes it on failure too, so it is not closed here.
  // The stream reads `bytes` in place, without a copy.
  IMG_Animation* animation = libraries.image->LoadAnimation_RW(source, 1);
  if (animation == nullptr) return std::string("the picture cannot be decoded: ") + libraries.sdl->GetError();
  DecodeResult result;
  DecodedPicture picture{animation->w, animation->h, {}};
  const std::int64_t framePixels = std::int64_t{animation->w} * animation->h;
  // The header check saw only the size the file claims. The decoded size and the number of frames
  // are known only now, and are checked before any frame is copied.
  if (animation->count <= 0 || animation->w <= 0 || animation->h <= 0 || framePixels > limits.maxFramePixels ||
      framePixels * animation->count > limits.maxTotalPixels) {
    result = std::string("the picture decodes to more pixels than the viewer shows");
  } else {
    picture.frames.resize(static_cast<std::size_t>(animation->count));
    bool ok = true;
    for (int i = 0; i < animation->count && ok; ++i) {
      PictureFrame& frame = picture.frames[static_cast<std::size_t>(i)];
      ok = CopyFrame(*libraries.sdl, animation->frames[i], frame.image) && frame.image.width == picture.width &&
           frame.image.height == picture.height;
      const int delay = animation->delays != nullptr ? animation->delays[i] : 0;
      // In an animation, delays of 0 or 10 ms become 100, while 20 and above stay as they are.
      frame.delayMs = animation->count == 1 ? 0 : (delay < kShortestFrameDelayMs ? kDefaultFrameDelayMs : delay);
    }
    if (ok) {
      result = std::move(picture);
    } else {
      result = std::string("the picture's frames cannot be converted");
    }
  }
  // Success and refusal both come through here, so the animation is freed once. `result` holds
  // copies of the pixels and needs none of its surfaces.
  libraries.image->FreeAnimation(animation);
  return result;
}

DecodeResult DecodePictureFile(const std::string& path, const PictureLimits& limits) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return "cannot open " + path;
  std::vector<std::uint8_t> bytes;
  char buffer[64 * 1024];
  // The last read is mostly a short one, which fails but still leaves its bytes in the buffer;
  // gcount keeps them from being dropped.
  while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
    bytes.insert(bytes.end(), buffer, buffer + file.gcount());
    // Tested after each piece, so no more than 64 KiB beyond the limit is ever held.
    if (static_cast<std::int64_t>(bytes.size()) > limits.maxFileBytes) return std::string("the file is too large");
  }
  return DecodePictureBytesCapped(bytes, limits);
}

DecodeResult DecodePictureBytesCapped(std::span<const std::uint8_t> bytes, const PictureLimits& limits) {
  // Refused here already, without a process: what the header gives away.
  if (auto refusal = RefusalByHeader(bytes, limits)) return std::move(*refusal);
  // Loaded before the fork, so the child maps no library (a loader lock another thread
  // held at the fork would never be let go in the child).
  std::string why;
  if (LoadLibraries(why).image == nullptr) return "cannot load SDL_image: " + why;
  int pipeFds[2];
  // O_CLOEXEC keeps the pipe out of programs the viewer starts: a write end left open there would
  // hide the child's end from the reader.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return std::string("cannot start the decoder: ") + std::strerror(errno);
  const std::int64_t mapped = MappedBytes();
  const pid_t child = fork();
  if (child < 0) {
    close(pipeFds[0]);
    close(pipeFds[1]);
    return std::string("cannot start the decoder: ") + std::strerror(errno);
  }
  if (child == 0) {
    close(pipeFds[0]);
    RunChild(pipeFds[1], bytes, limits, mapped);
  }
  // Closed before reading, or the viewer's own copy would keep the pipe open and a crashed child
  // would be noticed only at the deadline.
  close(pipeFds[1]);
  DecodeResult result = ReceiveResult(pipeFds[0], limits, NowMs() + limits.timeMs);
  close(pipeFds[0]);
  kill(child, SIGKILL);  // done or out of time: either way it has nothing more to say
  int status = 0;
  // Reaps the child, so no zombie stays behind. The kill has to come first, or a child still
  // decoding would hold the viewer here.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return result;
}
