// The audio compression manager stand-in: conversion streams from compressed
// wave formats to 16-bit PCM of the same channels and rate, under the names
// the engine's sound decoders use. Every constant and record here is our own.
//
// Formats converted (channels 1 or 2):
//   WAVE_FORMAT_ADPCM      4-bit block ADPCM with the format's coefficient pairs
//   WAVE_FORMAT_IMA_ADPCM  4-bit IMA ADPCM
//   WAVE_FORMAT_ALAW, WAVE_FORMAT_MULAW  8-bit G.711
//   WAVE_FORMAT_MPEGLAYER3 MPEG-1/2 audio frames (layers I-III)
// Any other tag, or a format these cannot hold, is not possible
// (ACMERR_NOTPOSSIBLE), as when no installed codec takes it.
//
// Every frame of MPEG data comes out as its full count of samples: no
// encoder delay or padding is trimmed, and an info frame at the start is
// decoded as the silent frame it is, so the output matches a count of the
// frames' samples. A conversion converts whole blocks only; what a stream
// has decoded but not yet delivered it keeps, reporting the last source byte
// as unused until it has delivered everything (so a caller that stops at the
// end of its source gets it all).
#pragma once

#include "platform/sound/wave_format.h"

#include <cstddef>

using MMRESULT = UINT;

constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NOMEM = 7;
constexpr MMRESULT MMSYSERR_NOTSUPPORTED = 8;
constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT ACMERR_NOTPOSSIBLE = 512;
constexpr MMRESULT ACMERR_UNPREPARED = 514;

// Drivers and filters are not chosen by callers: both are always null.
struct AcmDriver;
using HACMDRIVER = AcmDriver*;
using HACMOBJ = void*;
struct WAVEFILTER;

struct AcmStream;
using HACMSTREAM = AcmStream*;

// acmMetrics: the largest format block any codec describes, in bytes.
constexpr UINT ACM_METRIC_MAX_SIZE_FORMAT = 50;

// acmFormatSuggest: the destination's format tag is given; the rest is filled.
constexpr DWORD ACM_FORMATSUGGESTF_WFORMATTAG = 0x00010000;

// acmStreamOpen: the stream is converted on demand (the only mode).
constexpr DWORD ACM_STREAMOPENF_NONREALTIME = 0x00000004;

// acmStreamSize: the given count is of source bytes; the answer is the most
// destination bytes they can convert to.
constexpr DWORD ACM_STREAMSIZEF_SOURCE = 0x00000000;

// acmStreamConvert: convert whole source blocks only.
constexpr DWORD ACM_STREAMCONVERTF_BLOCKALIGN = 0x00000004;

constexpr DWORD ACMSTREAMHEADER_STATUSF_DONE = 0x00010000;
constexpr DWORD ACMSTREAMHEADER_STATUSF_PREPARED = 0x00020000;

struct ACMSTREAMHEADER {
  DWORD cbStruct;  // sizeof(ACMSTREAMHEADER)
  DWORD fdwStatus;
  size_t dwUser;
  BYTE* pbSrc;
  DWORD cbSrcLength;
  DWORD cbSrcLengthUsed;
  size_t dwSrcUser;
  BYTE* pbDst;
  DWORD cbDstLength;
  DWORD cbDstLengthUsed;
  size_t dwDstUser;
};

MMRESULT acmMetrics(HACMOBJ hao, UINT uMetric, void* pMetric);
// Fills pwfxDst (cbwfxDst bytes, at least 16) with the PCM format pwfxSrc
// converts to: 16 bits, the source's channels and rate.
MMRESULT acmFormatSuggest(HACMDRIVER had, const WAVEFORMATEX* pwfxSrc, WAVEFORMATEX* pwfxDst, DWORD cbwfxDst,
                          DWORD fdwSuggest);
// pwfxSrc is read with its cbSize extra bytes; pwfxDst must be the format
// acmFormatSuggest gives for it.
MMRESULT acmStreamOpen(HACMSTREAM* phas, HACMDRIVER had, const WAVEFORMATEX* pwfxSrc, const WAVEFORMATEX* pwfxDst,
                       WAVEFILTER* pwfltr, size_t dwCallback, size_t dwInstance, DWORD fdwOpen);
MMRESULT acmStreamClose(HACMSTREAM has, DWORD fdwClose);
MMRESULT acmStreamSize(HACMSTREAM has, DWORD cbInput, DWORD* pdwOutputBytes, DWORD fdwSize);
MMRESULT acmStreamPrepareHeader(HACMSTREAM has, ACMSTREAMHEADER* pash, DWORD fdwPrepare);
MMRESULT acmStreamUnprepareHeader(HACMSTREAM has, ACMSTREAMHEADER* pash, DWORD fdwUnprepare);
MMRESULT acmStreamConvert(HACMSTREAM has, ACMSTREAMHEADER* pash, DWORD fdwConvert);
