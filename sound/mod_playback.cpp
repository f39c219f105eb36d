// The MOD item's playback over its logo picture, until a key.
#include "sound/mod_playback.h"

#include "console/dos_files.h"
#include "console/keyboard.h"
#include "console/presenter.h"
#include "console/text_console.h"
#include "console/timer.h"
#include "sound/mod_player.h"

namespace {

constexpr std::uint8_t kChannelScale = 150;
constexpr std::uint16_t kOutputRateHz = 10000;
constexpr std::uint16_t kNormalEffects = 0;

}  // namespace

void PlayModFileShowing(const std::string& fileName, const PlaybackScreens& screens) {
  if (!OrdinaryFileExists(fileName)) {
    screens.showErrorBox();
    ReadKey();
    return;
  }
  ClearScreen();
  Delay(50);
  ModPlayerDetect();
  screens.showLogo();
  PresentScreen();  // on the terminal before loading or opening the output can take a while
  ModPlayerSetVolumes(kChannelScale, kChannelScale, kChannelScale, kChannelScale);
  std::uint16_t status = 0;
  ModPlayerStart(status, kModDeviceSoundBlaster, kOutputRateHz, kNormalEffects, kModRepeatForever, fileName);
  if (status == ModPlayerStatus::OutOfMemory) {
    WriteString("Out of memory");
    WriteLineEnd();
    return;
  }
  // Playing, or silent after any other failure: either way a key ends it.
  ReadKey();
  ModPlayerStop();
  ClearScreen();
}
