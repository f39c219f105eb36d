// Fuzz target for loading a module through libopenmpt as the MOD player does: the input
// (after its first byte) is the whole module file. The first byte picks the channel volume
// scales and whether the song repeats. A load either fails with a result the player turns
// into its error box or gives a module whose rendering never returns more frames than asked
// for, keeps order and row at 0 or more, and repeats forever when asked to, unless it gives
// nothing at all (a song that does not repeat ends with 0 frames, and stays ended).
// Rendering is bounded; libopenmpt is opened at run time as the viewer opens it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "sound/mod_player.h"
#include "sound/mod_renderer.h"

namespace {

constexpr int kRateHz = 10000;
constexpr std::size_t kFramesPerCall = 997;  // not a tick length, so calls end mid-tick
constexpr std::size_t kMaxRenderedFrames = 40 * kFramesPerCall;

void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "mod_load_fuzzer: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size - 1 > static_cast<std::size_t>(kModMemoryBytes)) return 0;
  const std::uint8_t options = data[0];
  ModRenderer renderer;
  const ModRenderer::LoadResult result = renderer.Load(std::span(data + 1, size - 1));
  Require((result == ModRenderer::LoadResult::Loaded) == renderer.Loaded(), "the result and the state disagree");
  if (!renderer.Loaded()) return 0;

  const bool forever = (options & 1) != 0;
  renderer.SetRepeatForever(forever);
  const std::uint8_t scale = static_cast<std::uint8_t>(options & 0xF0);
  renderer.SetChannelScales({scale, static_cast<std::uint8_t>(scale ^ 0x30), scale, 255});
  std::vector<std::int16_t> buffer(kFramesPerCall);
  bool ended = false;
  std::size_t played = 0;
  for (std::size_t call = 0; call * kFramesPerCall < kMaxRenderedFrames; ++call) {
    const std::size_t got = renderer.Render(buffer.data(), kFramesPerCall, kRateHz);
    Require(got <= kFramesPerCall, "more frames than asked for");
    Require(renderer.CurrentOrder() >= 0 && renderer.CurrentRow() >= 0, "a position before the song's start");
    if (got == 0) {
      // A song that gives nothing from its start ends even when it repeats.
      Require(!forever || played == 0, "a repeating song ended after it had played");
      ended = true;
    } else {
      Require(!ended, "frames after the song ended");
    }
    played += got;
  }
  return 0;
}
