// MPEG audio frames through libmpg123 in feed mode. Each frame decodes to its
// full count of samples: no gapless trimming, an info frame decoded as
// audio, and no read-ahead, so a frame comes out as soon as its last byte
// is fed (which also leaves out free-format frames: their length is not in
// their header). Output is fixed to the format's rate and channels; a frame
// of another rate ends the stream.
//
// Decoded samples not yet delivered are kept; while any are kept, the last
// source byte fed is reported unused, so the caller converts again even at
// the end of its data, and that byte is then not fed twice.
#include "platform/sound/acm_block_codec.h"

#include <mpg123.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Source bytes fed at a time, between checks of how much output is kept.
constexpr size_t kFeedPiece = 1024;
// The most samples one frame holds.
constexpr uint64_t kMostFrameSamples = 1152;
constexpr long kMpegRates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};

class MpegAudioCodec final : public AcmCodec {
public:
  MpegAudioCodec(mpg123_handle* decoder, const WAVEFORMATEX& format)
      : decoder_(decoder), rate_(format.nSamplesPerSec), channels_(format.nChannels) {}
  ~MpegAudioCodec() override { mpg123_delete(decoder_); }

  AcmConversion Convert(const uint8_t* source, size_t sourceBytes, uint8_t* destination,
                        size_t destinationBytes) override {
    size_t fed = std::min(fedAhead_, sourceBytes);
    Drain();
    while (Kept() < destinationBytes && fed < sourceBytes && !failed_) {
      const size_t piece = std::min(kFeedPiece, sourceBytes - fed);
      if (mpg123_feed(decoder_, source + fed, piece) != MPG123_OK) failed_ = true;
      fed += piece;
      Drain();
    }
    AcmConversion done;
    done.produced = std::min(Kept(), destinationBytes);
    if (done.produced) std::memcpy(destination, kept_.data() + keptFrom_, done.produced);
    keptFrom_ += done.produced;
    if (Kept() == 0) {
      kept_.clear();
      keptFrom_ = 0;
    }
    done.sourceUsed = Kept() == 0 || fed == 0 ? fed : fed - 1;
    fedAhead_ = fed - done.sourceUsed;
    return done;
  }

  // A frame of this rate is shortest for its samples at the lowest bit rate:
  // Layer I of MPEG-1 (rates of 32 kHz and up), Layer III of MPEG-2 and 2.5
  // below; one more frame for what was fed before.
  uint64_t MostOutputFor(uint64_t sourceBytes) const override {
    const uint64_t frameSamples = rate_ >= 32000 ? 384 : 576;
    const uint64_t shortestFrame = rate_ >= 32000 ? 4 * (384000 / rate_) : 576000 / rate_;
    return (sourceBytes * frameSamples / shortestFrame + kMostFrameSamples) * channels_ * 2;
  }

private:
  size_t Kept() const { return kept_.size() - keptFrom_; }

  // Takes every sample the fed bytes decode to.
  void Drain() {
    unsigned char buffer[16384];
    int idle = 0;
    while (!failed_) {
      size_t got = 0;
      const int result = mpg123_read(decoder_, buffer, sizeof buffer, &got);
      kept_.insert(kept_.end(), buffer, buffer + got);
      if (result == MPG123_NEED_MORE || result == MPG123_DONE) return;
      if (result == MPG123_NEW_FORMAT) {
        long rate = 0;
        int channels = 0, encoding = 0;
        mpg123_getformat(decoder_, &rate, &channels, &encoding);
        if (rate != static_cast<long>(rate_) || channels != channels_ || encoding != MPG123_ENC_SIGNED_16) {
          failed_ = true;
        }
      } else if (result != MPG123_OK) {
        failed_ = true;
      }
      // Each answer without samples consumes input; bounded all the same.
      idle = got ? 0 : idle + 1;
      if (idle > 1000) failed_ = true;
    }
  }

  mpg123_handle* decoder_;
  DWORD rate_;
  int channels_;
  std::vector<uint8_t> kept_;
  size_t keptFrom_ = 0;
  size_t fedAhead_ = 0;  // source bytes at the start of the next call already fed
  bool failed_ = false;
};

}  // namespace

std::unique_ptr<AcmCodec> MakeMpegAudioCodec(const WAVEFORMATEX& source) {
  if (!AcmChannelsAndRateHeld(source) || std::find(std::begin(kMpegRates), std::end(kMpegRates),
                                                   static_cast<long>(source.nSamplesPerSec)) == std::end(kMpegRates)) {
    return nullptr;
  }
  mpg123_handle* decoder = mpg123_new(nullptr, nullptr);
  if (!decoder) return nullptr;
  const long flags = MPG123_QUIET | MPG123_IGNORE_INFOFRAME | MPG123_NO_READAHEAD | MPG123_FORCE_ENDIAN |
                     (source.nChannels == 1 ? MPG123_MONO_MIX : MPG123_FORCE_STEREO);
  if (mpg123_param(decoder, MPG123_FLAGS, flags, 0) != MPG123_OK || mpg123_format_none(decoder) != MPG123_OK ||
      mpg123_format(decoder, static_cast<long>(source.nSamplesPerSec),
                    source.nChannels == 1 ? MPG123_MONO : MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK ||
      mpg123_open_feed(decoder) != MPG123_OK) {
    mpg123_delete(decoder);
    return nullptr;
  }
  return std::make_unique<MpegAudioCodec>(decoder, source);
}
