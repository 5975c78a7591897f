// The movie stand-in: the filter graph and the multimedia stream with its
// DirectDraw video stream and sample, under the names the engine's movie
// code uses, over the decoder of platform/movie/movie_decoder.h. Every constant
// and record here is our own definition.
//
// One object stands behind each group of interfaces that the engine asks of
// one another: the filter graph answers as IGraphBuilder, IMediaControl,
// IMediaSeeking and IBasicAudio; the video stream as IMediaStream,
// IAMMediaStream and IDirectDrawMediaStream. Each name is the same object,
// with one reference count.
//
// A sample's update takes the frame due at the stream time. Asked
// asynchronously when the next frame's time has not come, it is pending
// (MS_S_PENDING); the pending update completes, fills the sample's surface
// and signals the event the next time the stream or the sample is consulted
// (GetState, GetTime, Update, CompletionStatus) at or after that frame's
// time. Nothing runs on the clock by itself, so a fake clock drives it all.
#pragma once

#include "platform/display/ddraw.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/system_info.h"  // S_OK

#include <cstdint>
#include <memory>

using STREAM_TIME = int64_t;  // 100 ns units

enum STREAM_STATE { STREAMSTATE_STOP = 0, STREAMSTATE_RUN = 1 };
enum STREAM_TYPE { STREAMTYPE_READ = 0 };
enum MSPID { MSPID_PrimaryVideo = 1, MSPID_PrimaryAudio = 2 };
enum ComClassId { CLSID_FilterGraph = 1, CLSID_AMMultiMediaStream = 2 };
enum ComInterfaceId {
  IID_IGraphBuilder = 1,
  IID_IMediaControl,
  IID_IMediaSeeking,
  IID_IBasicAudio,
  IID_IAMMultiMediaStream,
  IID_IAMMediaStream,
  IID_IDirectDrawMediaStream,
};

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
// IAMMultiMediaStream::Initialize: no thread of the graph's own.
constexpr DWORD AMMSF_NOGRAPHTHREAD = 0x1;
// AddMediaStream: the stream plays through the default renderer.
constexpr DWORD AMMSF_ADDDEFAULTRENDERER = 0x1;
// IDirectDrawStreamSample::Update: return at once, signal the event later.
constexpr DWORD SSUPDATE_ASYNC = 0x1;
// CompletionStatus: wait for a pending update (in milliseconds).
constexpr DWORD COMPSTAT_WAIT = 0x2;

constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
constexpr HRESULT MS_S_PENDING = 0x00040001;
constexpr HRESULT MS_S_ENDOFSTREAM = 0x00040003;
constexpr HRESULT MS_E_NOSTREAM = static_cast<HRESULT>(0x80040402u);
constexpr HRESULT MS_E_NOTRUNNING = static_cast<HRESULT>(0x80040411u);
constexpr HRESULT VFW_E_NOT_FOUND = static_cast<HRESULT>(0x80040216u);

class FilterGraphObject;
class VideoStreamObject;
struct MultiMediaState;

using IGraphBuilder = FilterGraphObject;
using IMediaControl = FilterGraphObject;
using IMediaSeeking = FilterGraphObject;
using IBasicAudio = FilterGraphObject;
using IMediaStream = VideoStreamObject;
using IAMMediaStream = VideoStreamObject;
using IDirectDrawMediaStream = VideoStreamObject;

class FilterGraphObject {
public:
  ULONG AddRef();
  ULONG Release();
  // IID_IMediaControl, IID_IMediaSeeking, IID_IBasicAudio, IID_IGraphBuilder.
  HRESULT QueryInterface(ComInterfaceId iid, void** out);
  // IMediaControl: Pause stops the stream's time and its sound where they
  // are; Run goes on from there.
  HRESULT Pause();
  HRESULT Run();
  // IMediaSeeking: the stream's end (100 ns units); VFW_E_NOT_FOUND before a
  // file is open.
  HRESULT GetStopPosition(int64_t* stop);
  // IBasicAudio: hundredths of a decibel, -10000..0.
  HRESULT put_Volume(long volume);

private:
  friend HRESULT CoCreateInstance(ComClassId, void*, DWORD, ComInterfaceId, void**);
  friend class IAMMultiMediaStream;
  FilterGraphObject() = default;
  ~FilterGraphObject();
  ULONG references_ = 1;
  std::shared_ptr<MultiMediaState> stream_;  // the multimedia stream that runs this graph
};

class IDirectDrawStreamSample {
public:
  ULONG AddRef();
  ULONG Release();
  // Fills the surface with the frame due now (S_OK). With SSUPDATE_ASYNC
  // and no frame due yet: MS_S_PENDING, and the event is signalled when the
  // update completes. Without it the next frame is taken at once. At the
  // end of the stream MS_S_ENDOFSTREAM; MS_E_NOTRUNNING while stopped.
  HRESULT Update(DWORD flags, HANDLE event, void* apc, uintptr_t context);
  // A pending update's state: MS_S_PENDING, or the result it completed with.
  HRESULT CompletionStatus(DWORD flags, DWORD milliseconds);
  // The surface (one more reference) and the rectangle it fills.
  HRESULT GetSurface(IDirectDrawSurface7** surface, RECT* rect);

private:
  friend class VideoStreamObject;
  IDirectDrawStreamSample() = default;
  ~IDirectDrawStreamSample();
  ULONG references_ = 1;
  std::shared_ptr<MultiMediaState> stream_;
};

class VideoStreamObject {
public:
  ULONG AddRef();
  ULONG Release();
  // IID_IAMMediaStream, IID_IDirectDrawMediaStream.
  HRESULT QueryInterface(ComInterfaceId iid, void** out);
  // The frame size and the format the stream offers (32-bit RGB); the
  // stream has no palette and takes any format a sample surface has.
  HRESULT GetFormat(DDSURFACEDESC2* current, void* palette, DDSURFACEDESC2* desired, DWORD* flags);
  HRESULT GetTimePerFrame(STREAM_TIME* time);
  // A sample over the surface (16-bit 5-6-5 or 5-5-5, or 32-bit RGB, at
  // least the frame's size), or with a null surface over one the stream
  // makes (32-bit RGB). One sample per stream.
  HRESULT CreateSample(IDirectDrawSurface7* surface, const RECT* rect, DWORD flags, IDirectDrawStreamSample** out);

private:
  friend class IAMMultiMediaStream;
  VideoStreamObject() = default;
  ~VideoStreamObject();
  ULONG references_ = 1;
  std::shared_ptr<MultiMediaState> stream_;
};

class IAMMultiMediaStream {
public:
  ULONG AddRef();
  ULONG Release();
  HRESULT Initialize(STREAM_TYPE type, DWORD flags, IGraphBuilder* graph);
  // MSPID_PrimaryVideo with the DirectDraw object; MSPID_PrimaryAudio with
  // AMMSF_ADDDEFAULTRENDERER plays the sound through the mixer.
  HRESULT AddMediaStream(void* object, MSPID purpose, DWORD flags, IMediaStream** out);
  // A Shift-JIS file name through the path resolver (platform/files/files.h).
  HRESULT OpenFile(const char* fileName, DWORD flags);
  HRESULT GetMediaStream(MSPID purpose, IMediaStream** out);
  HRESULT SetState(STREAM_STATE state);
  HRESULT GetState(STREAM_STATE* state);
  HRESULT GetTime(STREAM_TIME* time);
  // The stream goes on from the frame shown at time.
  HRESULT Seek(STREAM_TIME time);

private:
  friend HRESULT CoCreateInstance(ComClassId, void*, DWORD, ComInterfaceId, void**);
  IAMMultiMediaStream();
  ~IAMMultiMediaStream();
  ULONG references_ = 1;
  std::shared_ptr<MultiMediaState> state_;
};

// CLSID_FilterGraph as IID_IGraphBuilder, CLSID_AMMultiMediaStream as
// IID_IAMMultiMediaStream; E_NOINTERFACE for any other pair.
HRESULT CoCreateInstance(ComClassId clsid, void* outer, DWORD context, ComInterfaceId iid, void** out);

// Test hook: the multimedia streams alive now (leak checks).
int CountLiveMultiMediaStreams();
