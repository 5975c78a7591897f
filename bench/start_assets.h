// What any player of a game must do, beyond the window and the fonts, before
// it shows the game's first frame: read and decode the images and the music
// the frame needs (the demo's start reads every one of them). Done here straight through libpng and libvorbisfile, as a
// plain player would, for the floor with assets of bench/game_core_start.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Every PNG image under the game folder's Data decoded into 32-bit rows of
// fresh memory, every Ogg Vorbis file there decoded whole into 16-bit
// samples and every WAVE file read, each kept in decoded (as a player keeps
// them) for the caller to free after its timing. Returns the number of
// files, -1 when one does not decode.
int DecodeGameAssets(const std::string& gameFolder, std::vector<std::vector<uint8_t>>* decoded);
