// libopenmpt behind ModRenderer. With four equal scales the whole mix is multiplied by
// scale/256 here, which is exact; the library's channel volume only has 1/64 steps, so it
// serves just the unequal case. The library's log goes nowhere and its dither is off, so
// the same module always renders to the same samples.
#include "sound/mod_renderer.h"

#include "console/names.h"
#include "sound/module_extensions.h"
#include "sound/openmpt_library.h"

#include <algorithm>
#include <cmath>

ModRenderer::~ModRenderer() {
  if (ext_ != nullptr) {
    api_->module_ext_destroy(ext_);
  }
}

ModRenderer::LoadResult ModRenderer::Load(std::span<const std::uint8_t> file) {
  if (ext_ != nullptr) {
    api_->module_ext_destroy(ext_);
    ext_ = nullptr;
    module_ = nullptr;
  }
  const openmpt_module_initial_ctl controls[] = {
      {"dither", "0"},
      {"render.resampler.emulate_amiga", "0"},  // it would override the nearest-sample filter
      {"play.at_end", "continue"},              // no fade-out at the song's end: Render repeats it
      {nullptr, nullptr},
  };
  std::string why;
  api_ = LoadOpenmpt(why);
  if (api_ == nullptr) return LoadResult::NotAModule;  // nothing here can play it
  int error = 0;
  const char* message = nullptr;
  ext_ = api_->module_ext_create_from_memory(file.data(), file.size(), api_->log_func_silent, nullptr,
                                             api_->error_func_store, nullptr, &error, &message, controls);
  api_->free_string(message);
  if (ext_ == nullptr) {
    return error == OPENMPT_ERROR_OUT_OF_MEMORY ? LoadResult::OutOfMemory : LoadResult::NotAModule;
  }
  module_ = api_->module_ext_get_module(ext_);
  api_->module_set_render_param(module_, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, 1);
  // The song is played once by the library; the repeat is ours (see Render).
  api_->module_set_repeat_count(module_, 0);
  repeatForever_ = true;
  songEnded_ = false;
  framesSinceStart_ = 0;
  mixGain_ = 1.0f;
  return LoadResult::Loaded;
}

void ModRenderer::SetChannelScales(const std::array<std::uint8_t, 4>& scales) {
  if (module_ == nullptr) {
    return;
  }
  const bool equal = std::all_of(scales.begin(), scales.end(), [&](std::uint8_t s) { return s == scales[0]; });
  if (equal) {
    mixGain_ = static_cast<float>(scales[0]) / 256.0f;
    return;
  }
  mixGain_ = 1.0f;
  openmpt_module_ext_interface_interactive interactive{};
  if (!api_->module_ext_get_interface(ext_, LIBOPENMPT_EXT_C_INTERFACE_INTERACTIVE, &interactive, sizeof interactive)) {
    return;
  }
  const int channels = std::min(api_->module_get_num_channels(module_), 4);
  for (int channel = 0; channel < channels; ++channel) {
    interactive.set_channel_volume(ext_, channel, scales[static_cast<std::size_t>(channel)] / 256.0);
  }
}

void ModRenderer::SetRepeatForever(bool forever) { repeatForever_ = forever; }

std::size_t ModRenderer::Render(std::int16_t* out, std::size_t frames, int rateHz) {
  if (module_ == nullptr || songEnded_) {
    return 0;
  }
  constexpr std::size_t kPiece = 1024;
  float mix[kPiece];
  std::size_t written = 0;
  while (written < frames) {
    const std::size_t asked = std::min(kPiece, frames - written);
    const std::size_t got = api_->module_read_float_mono(module_, rateHz, asked, mix);
    for (std::size_t i = 0; i < got; ++i) {
      const float sample = std::nearbyint(mix[i] * mixGain_ * 32768.0f);
      out[written + i] = static_cast<std::int16_t>(std::clamp(sample, -32768.0f, 32767.0f));
    }
    written += got;
    if (got < asked) {
      // The library's own repeat goes on at the restart position a module stores; ours starts
      // the song again from its start. A song that gave nothing since its start ends.
      if (!repeatForever_ || framesSinceStart_ + got == 0) {
        songEnded_ = true;
        break;
      }
      // The song's start as the library plays it: order 0, or the first order it plays where
      // the first ones are skipped (a repeat set at order 0 would find nothing there).
      api_->module_set_position_seconds(module_, 0.0);
      framesSinceStart_ = 0;
      continue;
    }
    framesSinceStart_ += got;
  }
  return written;
}

int ModRenderer::CurrentOrder() const { return module_ != nullptr ? api_->module_get_current_order(module_) : 0; }

int ModRenderer::CurrentRow() const { return module_ != nullptr ? api_->module_get_current_row(module_) : 0; }

double ModRenderer::SongSeconds() const {
  return module_ != nullptr ? api_->module_get_duration_seconds(module_) : 0.0;
}

bool ModRendererPlaysExtension(const std::string& extension) {
  const std::string upper = AsciiUppercase(extension);
  return std::binary_search(kModuleExtensions.begin(), kModuleExtensions.end(), std::string_view(upper));
}
