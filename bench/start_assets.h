// What any player of a game must do, beyond the window and the fonts, before
// it shows the game's first frame: read and decode the images and the music
// the frame needs. Done here straight through libpng and libvorbisfile, as a
// plain player would, for the floor with assets of
// bench/game_core_start.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The decoded files, kept as a player keeps them until the caller has timed
// their decode.
struct GameAssets {
  std::vector<std::vector<uint8_t>> images;  // 32-bit BGRA rows
  std::vector<std::vector<int16_t>> sounds;  // Ogg Vorbis decoded whole
  std::vector<std::string> asTheyLie;        // WAVE and MIDI files, read whole
};

// The files under the demo's Data folder that its start opens before the
// first frame, '/'-separated: the system graphics, the start map's images
// and music, and the MIDI files of the music rows (read when the sounds are
// scanned). The scene's pictures and rule graphic and the sound effects are
// not among them: the game opens those when it first shows or plays them.
std::vector<std::string> DemoFirstFrameFiles();

// Each file of the list under the game folder's Data: PNG images decoded
// into 32-bit rows of fresh memory, Ogg Vorbis files decoded whole into
// 16-bit samples, the others read whole. False when one is missing or does
// not decode, or the list is empty.
bool DecodeGameAssets(const std::string& gameFolder, const std::vector<std::string>& files, GameAssets* assets);
