// The audio compression manager's calls over the codecs of acm_codec.h.
#include "platform/sound/acm.h"
#include "platform/sound/acm_codec.h"

#include <cstring>
#include <mutex>
#include <set>

// A HACMSTREAM points to one of these. acmStreamOpen allocates it and acmStreamClose deletes it;
// the codec is set before the handle is given out, so an open stream has one.
struct AcmStream {
  std::unique_ptr<AcmCodec> codec;
};

namespace {

// Open streams, so a closed or made-up handle is refused.
std::mutex streamsMutex;
// Guarded by streamsMutex. The set holds addresses only and does not own the streams.
std::set<AcmStream*> openStreams;

// Looks the address up without reading through it, so null can be asked about too. The lock ends
// with the lookup: a stream must not be closed while another call still uses it.
bool IsOpen(HACMSTREAM stream) {
  std::lock_guard lock(streamsMutex);
  return openStreams.count(stream) != 0;
}

// A null buffer passes only with a length of 0.
bool HeaderHeld(const ACMSTREAMHEADER* header) {
  return header && header->cbStruct >= sizeof(ACMSTREAMHEADER) && (header->pbSrc || !header->cbSrcLength) &&
         (header->pbDst || !header->cbDstLength);
}

}  // namespace

// Null means no codec: the tag has none, as with PCM itself, or the format's maker refused its
// fields.
std::unique_ptr<AcmCodec> MakeAcmCodec(const WAVEFORMATEX& source) {
  switch (source.wFormatTag) {
    case WAVE_FORMAT_ALAW:
    case WAVE_FORMAT_MULAW: return MakeG711Codec(source);
    case WAVE_FORMAT_ADPCM: return MakeMsAdpcmCodec(source);
    case WAVE_FORMAT_IMA_ADPCM: return MakeImaAdpcmCodec(source);
    case WAVE_FORMAT_MPEGLAYER3: return MakeMpegAudioCodec(source);
    default: return nullptr;
  }
}

MMRESULT acmMetrics(HACMOBJ, UINT uMetric, void* pMetric) {
  if (!pMetric) return MMSYSERR_INVALPARAM;
  if (uMetric != ACM_METRIC_MAX_SIZE_FORMAT) return MMSYSERR_NOTSUPPORTED;
  // The block ADPCM format with its seven standard pairs is the largest.
  *static_cast<DWORD*>(pMetric) = sizeof(WAVEFORMATEX) + 4 + 7 * 4;
  return MMSYSERR_NOERROR;
}

MMRESULT acmFormatSuggest(HACMDRIVER, const WAVEFORMATEX* pwfxSrc, WAVEFORMATEX* pwfxDst, DWORD cbwfxDst,
                          DWORD fdwSuggest) {
  if (!pwfxSrc || !pwfxDst || cbwfxDst < sizeof(WAVEFORMATEX) - sizeof(WORD)) return MMSYSERR_INVALPARAM;
  if (fdwSuggest != ACM_FORMATSUGGESTF_WFORMATTAG) return MMSYSERR_INVALFLAG;
  // The codec is built and dropped at once, just to learn whether the source can be decoded, as
  // acmStreamOpen will ask again.
  if (pwfxDst->wFormatTag != WAVE_FORMAT_PCM || !MakeAcmCodec(*pwfxSrc)) return ACMERR_NOTPOSSIBLE;
  WAVEFORMATEX pcm{};
  pcm.wFormatTag = WAVE_FORMAT_PCM;
  pcm.nChannels = pwfxSrc->nChannels;
  pcm.nSamplesPerSec = pwfxSrc->nSamplesPerSec;
  pcm.wBitsPerSample = 16;
  pcm.nBlockAlign = static_cast<WORD>(2 * pcm.nChannels);
  // At 44100 Hz stereo a block is 4 bytes, which gives 176400 bytes a second.
  pcm.nAvgBytesPerSec = pcm.nSamplesPerSec * pcm.nBlockAlign;
  pcm.cbSize = 0;
  // A 16-byte destination has no room for the extra size.
  std::memcpy(pwfxDst, &pcm, cbwfxDst < sizeof(WAVEFORMATEX) ? cbwfxDst : sizeof(WAVEFORMATEX));
  return MMSYSERR_NOERROR;
}

MMRESULT acmStreamOpen(HACMSTREAM* phas, HACMDRIVER, const WAVEFORMATEX* pwfxSrc, const WAVEFORMATEX* pwfxDst,
                       WAVEFILTER* pwfltr, size_t, size_t, DWORD fdwOpen) {
  if (!phas || !pwfxSrc || !pwfxDst || pwfltr) return MMSYSERR_INVALPARAM;
  *phas = nullptr;
  // The handle is already null here, so each refusal from this point on leaves the caller with
  // null.
  if (fdwOpen != ACM_STREAMOPENF_NONREALTIME) return MMSYSERR_INVALFLAG;
  const WAVEFORMATEX& dst = *pwfxDst;
  // The codec is made from the source format alone, so nothing would resample or remix to a
  // destination that differs.
  if (dst.wFormatTag != WAVE_FORMAT_PCM || dst.wBitsPerSample != 16 || dst.nChannels != pwfxSrc->nChannels ||
      dst.nSamplesPerSec != pwfxSrc->nSamplesPerSec || dst.nBlockAlign != 2 * dst.nChannels) {
    return ACMERR_NOTPOSSIBLE;
  }
  auto stream = std::make_unique<AcmStream>();
  stream->codec = MakeAcmCodec(*pwfxSrc);
  if (!stream->codec) return ACMERR_NOTPOSSIBLE;
  std::lock_guard lock(streamsMutex);
  *phas = stream.release();
  openStreams.insert(*phas);
  return MMSYSERR_NOERROR;
}

MMRESULT acmStreamClose(HACMSTREAM has, DWORD) {
  {
    std::lock_guard lock(streamsMutex);
    // Removal under the lock comes before the delete, so of two closes of one handle only the
    // first frees it.
    if (!openStreams.erase(has)) return MMSYSERR_INVALHANDLE;
  }
  delete has;
  return MMSYSERR_NOERROR;
}

MMRESULT acmStreamSize(HACMSTREAM has, DWORD cbInput, DWORD* pdwOutputBytes, DWORD fdwSize) {
  if (!IsOpen(has)) return MMSYSERR_INVALHANDLE;
  if (!pdwOutputBytes) return MMSYSERR_INVALPARAM;
  if (fdwSize != ACM_STREAMSIZEF_SOURCE) return MMSYSERR_INVALFLAG;
  // An upper bound, not the exact size: 1000 bytes of 44100 Hz stereo MPEG audio give (12000 +
  // 1152) * 4 = 52608. It is counted in 64 bits so that a bound too large for a DWORD is refused,
  // not cut short.
  const uint64_t most = has->codec->MostOutputFor(cbInput);
  if (most > 0xFFFFFFFFu) return ACMERR_NOTPOSSIBLE;
  *pdwOutputBytes = static_cast<DWORD>(most);
  return MMSYSERR_NOERROR;
}

MMRESULT acmStreamPrepareHeader(HACMSTREAM has, ACMSTREAMHEADER* pash, DWORD) {
  if (!IsOpen(has)) return MMSYSERR_INVALHANDLE;
  if (!HeaderHeld(pash)) return MMSYSERR_INVALPARAM;
  // Only the flag changes; the buffers are not remembered, and preparing twice does no harm.
  pash->fdwStatus |= ACMSTREAMHEADER_STATUSF_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT acmStreamUnprepareHeader(HACMSTREAM has, ACMSTREAMHEADER* pash, DWORD) {
  if (!IsOpen(has)) return MMSYSERR_INVALHANDLE;
  if (!HeaderHeld(pash)) return MMSYSERR_INVALPARAM;
  if (!(pash->fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED)) return ACMERR_UNPREPARED;
  pash->fdwStatus &= ~ACMSTREAMHEADER_STATUSF_PREPARED;
  return MMSYSERR_NOERROR;
}

// Whole blocks only, with or without ACM_STREAMCONVERTF_BLOCKALIGN: a part
// block stays unused for the next call.
MMRESULT acmStreamConvert(HACMSTREAM has, ACMSTREAMHEADER* pash, DWORD fdwConvert) {
  if (!IsOpen(has)) return MMSYSERR_INVALHANDLE;
  if (!HeaderHeld(pash)) return MMSYSERR_INVALPARAM;
  if (fdwConvert & ~ACM_STREAMCONVERTF_BLOCKALIGN) return MMSYSERR_INVALFLAG;
  if (!(pash->fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED)) return ACMERR_UNPREPARED;
  // Progress is told only by the two counts. The caller must go on from cbSrcLengthUsed, which can
  // be short of the source length when a codec holds input back.
  const AcmConversion done = has->codec->Convert(pash->pbSrc, pash->cbSrcLength, pash->pbDst, pash->cbDstLength);
  pash->cbSrcLengthUsed = static_cast<DWORD>(done.sourceUsed);
  pash->cbDstLengthUsed = static_cast<DWORD>(done.produced);
  pash->fdwStatus |= ACMSTREAMHEADER_STATUSF_DONE;
  return MMSYSERR_NOERROR;
}
