// Fuzzes the sound decoders as sounds are loaded: the file tried as a
// RIFF/WAVE of PCM or of compressed data (through the audio compression
// manager: ADPCM, G.711, MPEG audio), as Ogg Vorbis and as raw MPEG audio,
// decoded whole, then sought back to its middle and read on, as a loop point
// takes it. A sound never delivers more than the size it reports; no file
// costs more than its bytes can describe (compressed sounds expand by design,
// a quiet Ogg Vorbis tone about a hundred times).
#include "engine/core/files/streams.h"
#include "engine/core/sound/sound_decoder.h"
#include "tools/fuzz/fuzz_support.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WithinCostFromMemory(
      data, size,
      [](MemoryStream* stream) {
        SoundDecoder decoder;
        if (OpenSoundDecoder(*GetMemoryStreamOps(), stream, &decoder) != 0) return;
        const int64_t reported = GetDecoderPcmSize(&decoder);
        uint8_t* pcm = nullptr;
        size_t pcmSize = 0;
        WAVEFORMATEX format{};
        if (DecodeWholeSound(&decoder, &pcm, &pcmSize, &format) == 0) {
          if (static_cast<int64_t>(pcmSize) > std::max<int64_t>(reported, 0)) __builtin_trap();
          std::free(pcm);
        }
        const int blockAlign = std::max<int>(GetDecoderFormat(decoder).nBlockAlign, 1);
        SeekSoundDecoder(&decoder, static_cast<int64_t>(pcmSize) / blockAlign / 2);
        char buffer[4096];
        for (int read = 0; read < 4 && ReadDecodedPcm(&decoder, buffer, sizeof buffer) > 0; ++read) {
        }
        CloseSoundDecoder(&decoder);
      },
      2048);
  return 0;
}
