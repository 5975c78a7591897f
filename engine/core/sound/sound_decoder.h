// SoundDecoder: turns a sound file read through a stream into 16- or 8-bit
// PCM. Four kinds are recognised, tried in this order: RIFF/WAVE with PCM
// data, RIFF/WAVE with compressed data (through the audio compression
// manager), Ogg Vorbis (libvorbisfile) and raw MPEG audio (through the
// audio compression manager). Every size a file states is checked against
// the bytes it holds.
#pragma once

#include "engine/core/files/streams.h"
#include "platform/sound/acm.h"

#include <vorbis/vorbisfile.h>

#include <cstddef>
#include <cstdint>

constexpr int kDecoderPcmWave = 0;
constexpr int kDecoderAcm = 1;
constexpr int kDecoderOgg = 2;

struct SoundDecoder {
  int open;
  int ended;
  int kind;
  StreamOps ops;
  void* context;
  int64_t dataStart;  // stream offset and bytes of the audio data
  int64_t dataSize;
  WAVEFORMATEX format;  // the PCM delivered
  struct {
    WAVEFORMATEX* source;  // the source format block with its extra bytes
    HACMSTREAM stream;
    HACMSTREAM lookStream;  // kept decoded up to the look-ahead target
    uint8_t* data;          // the compressed data, copied
    DWORD dataSize;
    DWORD readPosition;
    int64_t totalSamples;  // -1 when unknown (compressed WAVE)
    DWORD lookReadPosition;
    int64_t lookProduced;  // PCM bytes the look-ahead stream gave
    uint8_t* lookBuffer;
  } acm;
  struct {
    int opened;
    OggVorbis_File file;
  } ogg;
  uint8_t* buffer;
  size_t bufferSize;
  size_t valid;
  size_t offset;
  int64_t position;  // PCM bytes delivered since the data start
  // Compressed data: the PCM byte offset up to which a second conversion is
  // kept decoded (about 10 KB short of it), so that a seek back there (a
  // loop point) swaps the conversions instead of decoding from the start.
  // 0: none.
  int64_t lookAheadTarget;
};

// 0, or -1 when no kind takes the stream (nothing is left allocated).
int OpenSoundDecoder(const StreamOps& ops, void* context, SoundDecoder* decoder);
// Bytes delivered, 0 at the end of the data, -1 when not open.
int ReadDecodedPcm(SoundDecoder* decoder, void* destination, size_t bytes);
// Moves to a sample; a move of less than 16 bytes does nothing.
void SeekSoundDecoder(SoundDecoder* decoder, int64_t sample);
int CloseSoundDecoder(SoundDecoder* decoder);
const WAVEFORMATEX& GetDecoderFormat(const SoundDecoder& decoder);
// Bytes of PCM the decoder will deliver at most (an Ogg Vorbis stream counts
// 44,100 samples more than it holds).
int64_t GetDecoderPcmSize(SoundDecoder* decoder);

// The whole PCM of a decoder from its start: a block from malloc and its
// size (the bytes actually delivered). -1 when memory is short.
int DecodeWholeSound(SoundDecoder* decoder, uint8_t** pcm, size_t* size, WAVEFORMATEX* format);

// The stream's whole contents in a block from malloc; -1 (logged) when
// memory is short.
int ReadWholeStream(const StreamOps& ops, void* context, uint8_t** data, size_t* size);
// A RIFF/WAVE file image of a format block and PCM; -1 when memory is short.
int BuildWaveImage(const void* format, uint32_t formatSize, const void* pcm, uint32_t pcmSize, uint8_t** image,
                   size_t* imageSize);

// --- Per kind (sound_decoder_*.cpp).
// Reads exactly `bytes` from the decoder's stream; false when fewer came.
bool ReadDecoderBytes(SoundDecoder* decoder, void* to, size_t bytes);
// The stream's size, leaving its position where it was.
int64_t DecoderStreamSize(SoundDecoder* decoder);
// The RIFF walk shared by both WAVE kinds: the "fmt " chunk first, then the
// "data" chunk. The format block is allocated (malloc) at its chunk's size
// and at least 18 bytes; the data size is clamped to the bytes present.
// Refused: no RIFF/WAVE, "fmt " not first or shorter than 16 bytes or past
// the file, no "data" chunk.
int ReadRiffWave(SoundDecoder* decoder, WAVEFORMATEX** format, uint32_t* formatSize);
int OpenPcmWave(SoundDecoder* decoder);
int OpenAcmWave(SoundDecoder* decoder);
int OpenMp3(SoundDecoder* decoder);
int OpenOggDecoder(SoundDecoder* decoder);
// The kind ACM's conversion of decoder->acm.source from the data chunk's
// bytes (copied) into PCM of its channels and rate; -1 when it cannot be
// made (the caller closes).
int OpenAcmConversion(SoundDecoder* decoder);
// One decode step into the decode buffer: the valid bytes, 0 at the end.
size_t ConvertAcmBlock(SoundDecoder* decoder);
size_t ReadOggPcm(SoundDecoder* decoder);
void SeekOggDecoder(SoundDecoder* decoder, int64_t sample);
// Seeks compressed data back to PCM byte `target` (below the position):
// from the look-ahead conversion when it reached no further than the
// target, else from the start. The decode buffer is emptied.
void RewindAcmDecoder(SoundDecoder* decoder, int64_t target);
void CloseAcmDecoder(SoundDecoder* decoder);

// MPEG audio frame headers.
struct MpegFrame {
  int mpeg1;
  int layer;    // 0 Layer I, 1 Layer II, 2 Layer III
  int bitrate;  // kbit/s
  int rate;
  int padding;
  int channels;
  int length;   // bytes
  int samples;  // per frame
};
// 0, -1 for a bad field (bit rate index 0 or 15, a reserved layer or rate),
// -2 without a frame sync.
int ParseMpegFrameHeader(const uint8_t bytes[4], MpegFrame* frame);
