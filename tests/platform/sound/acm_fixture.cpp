/*
 * Feeds a compressed sound through the ACM calls and gathers the 16-bit samples that come out.
 * FormatBlock copies a format body into bytes, AsFormat views them as a WAVEFORMATEX, and
 * AcmDecode asks for a matching PCM format, opens a stream on the pair and converts piece by
 * piece. The view points into the block, so the block has to outlive it. When the suggestion or
 * the open fails, the result carries that code and no samples.
 */
#include "tests/platform/sound/acm_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

std::vector<uint8_t> FormatBlock(const std::string& formatBody) {
  // At least a whole WAVEFORMATEX, so that reading cbSize through the view stays inside the block.
  std::vector<uint8_t> block(std::max(formatBody.size(), sizeof(WAVEFORMATEX)), 0);
  std::memcpy(block.data(), formatBody.data(), formatBody.size());
  return block;
}

const WAVEFORMATEX& AsFormat(const std::vector<uint8_t>& block) {
  return *reinterpret_cast<const WAVEFORMATEX*>(block.data());
}

AcmDecodeResult AcmDecode(const std::string& formatBody, const std::string& data, size_t destinationBytes) {
  AcmDecodeResult result;
  const std::vector<uint8_t> source = FormatBlock(formatBody);
  WAVEFORMATEX output{};
  output.wFormatTag = WAVE_FORMAT_PCM;
  result.opened = acmFormatSuggest(nullptr, &AsFormat(source), &output, sizeof output, ACM_FORMATSUGGESTF_WFORMATTAG);
  if (result.opened != MMSYSERR_NOERROR) return result;
  HACMSTREAM stream = nullptr;
  result.opened =
      acmStreamOpen(&stream, nullptr, &AsFormat(source), &output, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME);
  if (result.opened != MMSYSERR_NOERROR) return result;
  EXPECT_EQ(acmStreamSize(stream, static_cast<DWORD>(data.size()), &result.estimate, ACM_STREAMSIZEF_SOURCE),
            MMSYSERR_NOERROR);
  // The suggestion has filled nAvgBytesPerSec by now; the default size depends on it.
  std::vector<uint8_t> destination(destinationBytes ? destinationBytes : output.nAvgBytesPerSec);
  std::vector<uint8_t> bytes(data.begin(), data.end());
  size_t at = 0;
  // A conversion that neither uses nor gives anything would repeat forever.
  for (int conversions = 0; at < bytes.size(); ++conversions) {
    if (conversions > 1'000'000) {
      ADD_FAILURE() << "conversions do not end";
      break;
    }
    ACMSTREAMHEADER header{};
    header.cbStruct = sizeof header;
    header.pbSrc = bytes.data() + at;
    header.cbSrcLength = static_cast<DWORD>(std::min<size_t>(2048, bytes.size() - at));
    header.pbDst = destination.data();
    header.cbDstLength = static_cast<DWORD>(destination.size());
    EXPECT_EQ(acmStreamPrepareHeader(stream, &header, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(acmStreamConvert(stream, &header, ACM_STREAMCONVERTF_BLOCKALIGN), MMSYSERR_NOERROR);
    EXPECT_EQ(acmStreamUnprepareHeader(stream, &header, 0), MMSYSERR_NOERROR);
    EXPECT_LE(header.cbSrcLengthUsed, header.cbSrcLength);
    EXPECT_LE(header.cbDstLengthUsed, header.cbDstLength);
    // Ends the loop with source left over, for example a tail shorter than one block.
    if (header.cbDstLengthUsed == 0) break;
    for (DWORD i = 0; i + 1 < header.cbDstLengthUsed; i += 2) {
      result.samples.push_back(static_cast<int16_t>(destination[i] | destination[i + 1] << 8));
    }
    // Bytes the conversion left unused are offered again at the head of the next piece.
    at += header.cbSrcLengthUsed;
  }
  EXPECT_EQ(acmStreamClose(stream, 0), MMSYSERR_NOERROR);
  return result;
}
