// The filter graph, the multimedia stream, its video stream and its sample
// over one shared state that holds the decoder.
#include "platform/movie/dshow.h"

#include "platform/d3d/d3d.h"
#include "platform/files/path_resolver.h"
#include "platform/kernel/system_info.h"
#include "platform/movie/movie_decoder.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

// Counts shared states, not interface objects: one goes up with each IAMMultiMediaStream and comes
// down when the last object holding its state is gone.
std::atomic<int> LiveStreams{0};
}  // namespace

// What every interface of one movie shares.
struct MultiMediaState {
  MultiMediaState() { ++LiveStreams; }
  // Runs when the last graph, stream or sample sharing the state lets go. The decoder is destroyed
  // after this body, which detaches its voice and joins its worker.
  ~MultiMediaState() {
    if (sampleSurface != nullptr) sampleSurface->Release();
    if (ddraw != nullptr) ddraw->Release();
    --LiveStreams;
  }
  MultiMediaState(const MultiMediaState&) = delete;
  MultiMediaState& operator=(const MultiMediaState&) = delete;

  // The flags enforce the order of calls: Initialize, AddMediaStream for the video, OpenFile, then
  // CreateSample. None is cleared again.
  bool initialized = false;
  IDirectDraw7* ddraw = nullptr;
  bool videoAdded = false, audioAdded = false;
  std::unique_ptr<MovieDecoder> decoder;
  // Kept here because put_Volume may come before a file is open; CreateSample passes it to the
  // decoder.
  int32_t volume = 0;
  // The sample (one per stream) and its pending update.
  bool sampleMade = false;
  // Null until CreateSample; from then on the state owns one reference, so the surface outlives a
  // released sample.
  IDirectDrawSurface7* sampleSurface = nullptr;
  RECT sampleRect{};
  bool pending = false;
  HANDLE pendingEvent = nullptr;
  // Result of the last update that had been pending. An update answered at once reports through
  // its return value alone.
  HRESULT completed = S_OK;

  bool Running() const { return decoder && decoder->Running(); }

  // Copies a frame into the sample's surface.
  HRESULT Fill(const MovieFrame& frame) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    if (sampleSurface->Lock(&sampleRect, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr) != DD_OK) return E_FAIL;
    const int rows = std::min(sampleRect.bottom - sampleRect.top, decoder->Height());
    // The two row lengths can differ: a decoded row is rounded up to 4 bytes (321 pixels of 16
    // bits are 642 bytes, held as 644), and the surface has its own pitch. The smaller one keeps
    // the copy within both rows.
    const size_t rowBytes = std::min<size_t>(static_cast<size_t>(frame.pitch), static_cast<size_t>(desc.lPitch));
    auto* target = static_cast<uint8_t*>(desc.lpSurface);
    for (int y = 0; y < rows; ++y) {
      std::memcpy(target + static_cast<ptrdiff_t>(y) * desc.lPitch,
                  frame.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(frame.pitch), rowBytes);
    }
    sampleSurface->Unlock(&sampleRect);
    return S_OK;
  }

  // The frame due now (or, early, the next one) into the surface.
  HRESULT TakeFrame(bool early) {
    MovieFrame frame;
    // May block for a few seconds at most while the decoder's worker catches up.
    MovieDecoder::Next next = decoder->TakeDueFrame(&frame, early);
    if (next == MovieDecoder::Next::End) return MS_S_ENDOFSTREAM;
    if (next == MovieDecoder::Next::NotDue) return MS_S_PENDING;
    const HRESULT filled = Fill(frame);
    // Gives the pixel buffer back for the worker to reuse, also when the surface could not be
    // locked.
    decoder->Recycle(std::move(frame));
    return filled;
  }

  // A pending update completes once its frame is due or the stream ended.
  void CompletePending() {
    // While the stream is stopped a pending update stays pending, since its time does not move.
    if (!pending || !Running()) return;
    // Never takes a frame early. With the next frame at 333333, a call at stream time 200000
    // leaves the update pending and one at 400000 completes it.
    const HRESULT result = TakeFrame(false);
    if (result == MS_S_PENDING) return;
    pending = false;
    // Stored before the event is set, so that whoever the event wakes finds the result. The end of
    // the stream sets the event too.
    completed = result;
    if (pendingEvent != nullptr) SetEvent(pendingEvent);
  }
};

// --- The filter graph.

FilterGraphObject::~FilterGraphObject() = default;
ULONG FilterGraphObject::AddRef() { return ++references_; }
ULONG FilterGraphObject::Release() {
  // The count is copied first because the object, count included, is gone after the delete.
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT FilterGraphObject::QueryInterface(ComInterfaceId iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (iid != IID_IGraphBuilder && iid != IID_IMediaControl && iid != IID_IMediaSeeking && iid != IID_IBasicAudio) {
    return E_NOINTERFACE;
  }
  // The four interface names are aliases of this class, so the same pointer serves each of them,
  // and the caller owes one Release for it.
  AddRef();
  *out = this;
  return S_OK;
}

// Succeeds with no file open, as there is nothing to stop; Run fails in that case.
HRESULT FilterGraphObject::Pause() {
  if (stream_ && stream_->decoder) stream_->decoder->Pause();
  return S_OK;
}

HRESULT FilterGraphObject::Run() {
  if (!stream_ || !stream_->decoder) return E_UNEXPECTED;
  stream_->decoder->Run();
  return S_OK;
}

HRESULT FilterGraphObject::GetStopPosition(int64_t* stop) {
  if (stop == nullptr) return E_POINTER;
  if (!stream_ || !stream_->decoder) return VFW_E_NOT_FOUND;
  *stop = stream_->decoder->Duration();
  return S_OK;
}

// Out-of-range values are refused, not clamped. The volume is stored in the shared state, so it is
// kept only once Initialize has tied the graph to a stream.
HRESULT FilterGraphObject::put_Volume(long volume) {
  if (volume < -10000 || volume > 0) return E_FAIL;
  if (stream_) {
    stream_->volume = static_cast<int32_t>(volume);
    if (stream_->decoder) stream_->decoder->SetVolume(stream_->volume);
  }
  return S_OK;
}

// --- The sample.

IDirectDrawStreamSample::~IDirectDrawStreamSample() = default;
ULONG IDirectDrawStreamSample::AddRef() { return ++references_; }
ULONG IDirectDrawStreamSample::Release() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT IDirectDrawStreamSample::Update(DWORD flags, HANDLE event, void*, uintptr_t) {
  MultiMediaState& s = *stream_;
  if (!s.Running()) return MS_E_NOTRUNNING;
  // Settles an earlier request first. Its result goes to its own event and to CompletionStatus,
  // and this call then asks for a further frame.
  s.CompletePending();
  // Only one update can be outstanding: the earlier request stands, and the event passed to this
  // call is not taken up.
  if (s.pending) return MS_S_PENDING;
  const bool async = (flags & SSUPDATE_ASYNC) != 0;
  const HRESULT result = s.TakeFrame(!async);
  // A frame delivered at once, or the end of the stream, leaves the event untouched; the caller
  // must go by the return value.
  if (result != MS_S_PENDING) return result;
  s.pending = true;
  s.pendingEvent = event;
  // Clears a signal left from before, which would otherwise look like this update's completion.
  if (event != nullptr) ResetEvent(event);
  return MS_S_PENDING;
}

HRESULT IDirectDrawStreamSample::CompletionStatus(DWORD, DWORD) {
  // Polling this is enough to move a pending update on.
  stream_->CompletePending();
  return stream_->pending ? MS_S_PENDING : stream_->completed;
}

HRESULT IDirectDrawStreamSample::GetSurface(IDirectDrawSurface7** surface, RECT* rect) {
  if (surface != nullptr) {
    *surface = stream_->sampleSurface;
    // The caller must release this reference; the state keeps its own.
    stream_->sampleSurface->AddRef();
  }
  if (rect != nullptr) *rect = stream_->sampleRect;
  return S_OK;
}

// --- The video stream.

VideoStreamObject::~VideoStreamObject() = default;
ULONG VideoStreamObject::AddRef() { return ++references_; }
ULONG VideoStreamObject::Release() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT VideoStreamObject::QueryInterface(ComInterfaceId iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (iid != IID_IAMMediaStream && iid != IID_IDirectDrawMediaStream) return E_NOINTERFACE;
  AddRef();
  *out = this;
  return S_OK;
}

HRESULT VideoStreamObject::GetFormat(DDSURFACEDESC2* current, void*, DDSURFACEDESC2* desired, DWORD* flags) {
  if (!stream_->decoder) return MS_E_NOSTREAM;
  // Both descriptions get the same answer, and either pointer may be null.
  for (DDSURFACEDESC2* desc : {current, desired}) {
    if (desc == nullptr) continue;
    *desc = DDSURFACEDESC2{};
    desc->dwSize = sizeof(*desc);
    desc->dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT | DDSD_CAPS;
    desc->dwWidth = static_cast<DWORD>(stream_->decoder->Width());
    desc->dwHeight = static_cast<DWORD>(stream_->decoder->Height());
    desc->ddpfPixelFormat = MakeDisplayPixelFormat(32);
    desc->ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
  }
  if (flags != nullptr) *flags = 0;
  return S_OK;
}

HRESULT VideoStreamObject::GetTimePerFrame(STREAM_TIME* time) {
  if (time == nullptr) return E_POINTER;
  if (!stream_->decoder) return MS_E_NOSTREAM;
  *time = stream_->decoder->TimePerFrame();
  return S_OK;
}

HRESULT VideoStreamObject::CreateSample(IDirectDrawSurface7* surface, const RECT* rect, DWORD,
                                        IDirectDrawStreamSample** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  MultiMediaState& s = *stream_;
  if (!s.decoder || s.sampleMade) return MS_E_NOSTREAM;
  const int width = s.decoder->Width(), height = s.decoder->Height();
  if (surface == nullptr) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.dwWidth = static_cast<DWORD>(width);
    desc.dwHeight = static_cast<DWORD>(height);
    desc.ddpfPixelFormat = MakeDisplayPixelFormat(32);
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    // Either branch leaves one reference in hand, which passes to the state on success and is
    // released on refusal.
    if (CreateOffscreenSurface(&desc, &surface) != DD_OK) return DDERR_OUTOFMEMORY;
  } else {
    surface->AddRef();
  }
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  surface->GetSurfaceDesc(&desc);
  const RECT area = rect != nullptr ? *rect : RECT{0, 0, width, height};
  // The rectangle must start at 0,0 and have exactly the frame's size, while the surface may be
  // larger: a 320x240 movie fits a 640x480 surface, but not at left 10. Start comes last because
  // it launches the worker and takes its output format from the surface, so it must run only once
  // the sizes are accepted.
  if (area.left != 0 || area.top != 0 || area.right - area.left != width || area.bottom - area.top != height ||
      static_cast<int>(desc.dwWidth) < width || static_cast<int>(desc.dwHeight) < height ||
      !s.decoder->Start(desc.ddpfPixelFormat)) {
    surface->Release();
    return DDERR_INVALIDPIXELFORMAT;
  }
  s.decoder->SetVolume(s.volume);
  s.sampleMade = true;
  s.sampleSurface = surface;
  s.sampleRect = area;
  auto* sample = new IDirectDrawStreamSample();
  sample->stream_ = stream_;
  *out = sample;
  return S_OK;
}

// --- The multimedia stream.

IAMMultiMediaStream::IAMMultiMediaStream() : state_(std::make_shared<MultiMediaState>()) {}
IAMMultiMediaStream::~IAMMultiMediaStream() = default;
ULONG IAMMultiMediaStream::AddRef() { return ++references_; }
ULONG IAMMultiMediaStream::Release() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT IAMMultiMediaStream::Initialize(STREAM_TYPE type, DWORD, IGraphBuilder* graph) {
  if (type != STREAMTYPE_READ || state_->initialized) return E_UNEXPECTED;
  state_->initialized = true;
  // The graph holds the state but the state does not hold the graph, so no reference cycle keeps
  // them alive.
  if (graph != nullptr) graph->stream_ = state_;
  return S_OK;
}

HRESULT IAMMultiMediaStream::AddMediaStream(void* object, MSPID purpose, DWORD flags, IMediaStream** out) {
  if (!state_->initialized) return E_UNEXPECTED;
  if (purpose == MSPID_PrimaryVideo) {
    if (object == nullptr || state_->videoAdded) return E_FAIL;
    // The cast is unchecked: for the video the caller must pass an IDirectDraw7.
    state_->ddraw = static_cast<IDirectDraw7*>(object);
    state_->ddraw->AddRef();
    state_->videoAdded = true;
  } else {
    if ((flags & AMMSF_ADDDEFAULTRENDERER) == 0 || state_->audioAdded) return E_FAIL;
    state_->audioAdded = true;
  }
  if (out != nullptr) return GetMediaStream(purpose, out);
  return S_OK;
}

HRESULT IAMMultiMediaStream::OpenFile(const char* fileName, DWORD) {
  if (!state_->videoAdded || state_->decoder) return E_UNEXPECTED;
  ResolvedPath path;
  if (fileName == nullptr || !ResolvePath(fileName, path) || !path.exists) return VFW_E_NOT_FOUND;
  // Only reads the file's streams and sizes; decoding ahead begins in CreateSample. After a
  // failure the decoder is still null, so another file can be tried.
  state_->decoder = MovieDecoder::Open(path.disk);
  return state_->decoder ? S_OK : VFW_E_NOT_FOUND;
}

HRESULT IAMMultiMediaStream::GetMediaStream(MSPID purpose, IMediaStream** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  // Only the video stream is handed out; the sound plays by itself.
  if (purpose != MSPID_PrimaryVideo || !state_->videoAdded) return MS_E_NOSTREAM;
  // Each call makes a new object with its own count, and all of them share this state.
  auto* stream = new VideoStreamObject();
  stream->stream_ = state_;
  *out = stream;
  return S_OK;
}

HRESULT IAMMultiMediaStream::SetState(STREAM_STATE state) {
  if (!state_->decoder) return E_UNEXPECTED;
  if (state == STREAMSTATE_RUN) {
    state_->decoder->Run();
  } else {
    state_->decoder->Pause();
    // Must follow Pause, which records the time reached; the seek then replaces it with 0, so the
    // next run starts from the beginning.
    state_->decoder->Seek(0);
  }
  return S_OK;
}

HRESULT IAMMultiMediaStream::GetState(STREAM_STATE* state) {
  if (state == nullptr) return E_POINTER;
  state_->CompletePending();
  *state = state_->Running() ? STREAMSTATE_RUN : STREAMSTATE_STOP;
  return S_OK;
}

HRESULT IAMMultiMediaStream::GetTime(STREAM_TIME* time) {
  if (time == nullptr) return E_POINTER;
  if (!state_->decoder) return E_UNEXPECTED;
  state_->CompletePending();
  *time = state_->decoder->StreamTime();
  return S_OK;
}

HRESULT IAMMultiMediaStream::Seek(STREAM_TIME time) {
  if (!state_->decoder) return E_UNEXPECTED;
  // The waiting update belonged to the old position. It is dropped without setting its event, so a
  // new Update is needed.
  state_->pending = false;
  state_->decoder->Seek(time);
  return S_OK;
}

// Each new object starts with one reference, the caller's. A graph has no effect on a stream until
// it is passed to Initialize.
HRESULT CoCreateInstance(ComClassId clsid, void*, DWORD, ComInterfaceId iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (clsid == CLSID_FilterGraph && iid == IID_IGraphBuilder) {
    *out = new FilterGraphObject();
    return S_OK;
  }
  if (clsid == CLSID_AMMultiMediaStream && iid == IID_IAMMultiMediaStream) {
    *out = new IAMMultiMediaStream();
    return S_OK;
  }
  return E_NOINTERFACE;
}

// A leaked graph, video stream or sample shows up here too, as long as it holds a state.
int CountLiveMultiMediaStreams() { return LiveStreams; }
