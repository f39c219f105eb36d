// The sound items' pictures around the players of the sound unit.
#include "viewers/playback.h"

#include "screens/popup_boxes.h"
#include "screens/screen_image.h"
#include "sound/mod_playback.h"
#include "sound/voice_unit.h"

void PlayModFile(const std::string& fileName) {
  PlayModFileShowing(fileName, {ShowErrorBox, [] { ShowScreenImage(ModLogoImage); }});
}

void PlayVoiceFile(const std::string& fileName) {
  PlayVoiceFileShowing(fileName, {ShowErrorBox, [] { ShowScreenImage(VocLogoImage); }});
}
