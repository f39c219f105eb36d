// The demo pack's sound, composed here from generated samples: the tune "ZULKTUNE.MOD" and
// the greeting "ZULKSND.VOC".
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "tools/sound/mod_writer.h"

// A 4-channel, 31-instrument module of four patterns (about 31 seconds) that loops.
ModSong ComposeDemoTune();

// The greeting: a chime, the spoken words (8-bit unsigned samples at 11111 Hz), a second
// chime packed as 4-bit ADPCM, a tick repeated three times and a closing 16-bit chord, with
// a text block and two markers.
std::vector<std::uint8_t> ComposeDemoVoice(std::span<const std::uint8_t> speech);
