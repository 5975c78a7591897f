// Ogg Vorbis fixtures encoded from samples when a test runs (libvorbisenc),
// and what a plain libvorbisfile decode of the same bytes gives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Interleaved 16-bit samples of 1 or 2 channels, at a variable bit rate of
// the quality given (-0.1..1).
std::string EncodeOggVorbis(const std::vector<int16_t>& samples, int channels, uint32_t rate, float quality = 0.4f);
// Every sample of bytes read with ov_read until it reports the end (holes
// passed over), interleaved.
std::vector<int16_t> ReferenceOggDecode(const std::string& bytes);
// ov_pcm_total of the whole stream, -1 when it
// does not open.
int64_t OggVorbisTotalSamples(const std::string& bytes);
