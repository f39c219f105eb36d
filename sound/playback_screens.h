// What a player shows around its sound. The layer above supplies the pictures
// (viewers/playback.h), so the sound unit draws nothing itself.
#pragma once

struct PlaybackScreens {
  void (*showErrorBox)();  // the player then waits for one key
  void (*showLogo)();      // the item's picture, before the output starts
};
