// What any player of a game must do, beyond the window and the fonts, before
// it shows the game's first frame: read and decode the images and the music
// the frame needs (the demo's start reads every one of them). Done here
// straight through libpng and libvorbisfile, as a plain player would, for
// the floor with assets of bench/game_core_start.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The decoded files, kept as a player keeps them until the caller has timed
// their decode.
struct GameAssets {
  std::vector<std::vector<uint8_t>> images;  // 32-bit BGRA rows
  std::vector<std::vector<int16_t>> sounds;  // Ogg Vorbis decoded whole
  std::vector<std::string> waves;            // WAVE files, played as they lie
};

// Every PNG image under the game folder's Data decoded into 32-bit rows of
// fresh memory, every Ogg Vorbis file there decoded whole into 16-bit
// samples and every WAVE file read. False when one does not decode or there
// is none.
bool DecodeGameAssets(const std::string& gameFolder, GameAssets* assets);
