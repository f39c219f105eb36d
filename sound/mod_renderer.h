// A tracker module rendered by libopenmpt into signed 16-bit mono frames, the way a 1990s
// card played it: nearest-sample resampling, no dither, per-channel volume scales.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include <string>

struct openmpt_module_ext;
struct openmpt_module;
struct OpenmptLibrary;

// Whether the build's libopenmpt plays modules of a file name extension ("s3m", "XM"; no
// dot), from the table tools/mkmodext wrote; the library itself is not opened for it.
bool ModRendererPlaysExtension(const std::string& extension);

class ModRenderer {
 public:
  enum class LoadResult { Loaded, OutOfMemory, NotAModule };

  ModRenderer() = default;
  ~ModRenderer();
  ModRenderer(const ModRenderer&) = delete;
  ModRenderer& operator=(const ModRenderer&) = delete;

  // The library keeps its own copy of what it needs; `file` may go afterwards.
  LoadResult Load(std::span<const std::uint8_t> file);
  bool Loaded() const { return ext_ != nullptr; }

  // Channel 1-4 volume scales, 0..255: each note plays at scale/256 of its volume.
  void SetChannelScales(const std::array<std::uint8_t, 4>& scales);
  // Forever (the default): at the end of the song it starts again at order 0, row 0, whatever
  // restart position the module stores. Otherwise it stops there.
  void SetRepeatForever(bool forever);

  // Writes up to `frames` frames at `rateHz`; returns how many, 0 at the end of a song that
  // does not repeat.
  std::size_t Render(std::int16_t* out, std::size_t frames, int rateHz);

  int CurrentOrder() const;
  int CurrentRow() const;
  double SongSeconds() const;

 private:
  const OpenmptLibrary* api_ = nullptr;  // set by the first Load
  openmpt_module_ext* ext_ = nullptr;
  openmpt_module* module_ = nullptr;
  float mixGain_ = 1.0f;
  bool repeatForever_ = true;
  bool songEnded_ = false;
  std::size_t framesSinceStart_ = 0;  // of the current pass through the song
};
