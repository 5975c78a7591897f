// Opening, closing, releasing and reopening movie streams, and the movie
// table.
#include "engine/core/files/file_paths.h"
#include "engine/core/files/file_table.h"
#include "engine/core/library/log.h"
#include "engine/graphics/display/display_device.h"
#include "engine/graphics/display/screen_device.h"
#include "engine/graphics/movie/movie.h"
#include "engine/graphics/movie/movie_texts.h"
#include "platform/files/files.h"
#include "platform/kernel/kernel_object.h"

#include <memory>
#include <vector>

namespace {

// The table is built at its first use, so it does not depend on the order in which static objects
// are initialised.
LibraryHandleTable<MovieRecord>& Movies() {
  static LibraryHandleTable<MovieRecord> table(kHandleTypeMovie, kMovieSlots);
  return table;
}

// Takes the pointer by reference and nulls it, so a second release does nothing and a null test
// tells whether the stream is open.
template <typename Interface>
void ReleaseInterface(Interface*& object) {
  if (object != nullptr) object->Release();
  object = nullptr;
}

// Every stream interface of the record released; the record stays.
void ReleaseStreamInterfaces(MovieRecord* movie) {
  // What came from the stream goes before the stream itself, and the filter graph and DirectDraw
  // object go last. Any pointer may still be null, so this also clears up a set-up that stopped
  // halfway. The file name, saved time and playing flag stay, because ReopenAllMovies needs them.
  ReleaseInterface(movie->sample);
  ReleaseInterface(movie->sampleSurface);
  ReleaseInterface(movie->ddStream);
  ReleaseInterface(movie->amStream);
  ReleaseInterface(movie->videoStream);
  ReleaseInterface(movie->audio);
  ReleaseInterface(movie->seeking);
  ReleaseInterface(movie->control);
  ReleaseInterface(movie->stream);
  ReleaseInterface(movie->graph);
  ReleaseInterface(movie->ddraw);
  if (movie->updateEvent != nullptr) CloseHandle(movie->updateEvent);
  movie->updateEvent = nullptr;
  delete[] movie->frameBuffer;
  movie->frameBuffer = nullptr;
}

void DeleteTemporaryCopy(MovieRecord* movie) {
  // The flag is set only for a copy that OpenMovieFile made, so the caller's own file is not
  // deleted.
  if (!movie->temporaryCopy) return;
  DeleteFileA(movie->fileName.c_str());
  movie->temporaryCopy = 0;
}

// Copies the file, read through the library's file layer (so from a
// resource archive too), into a new temporary file in 1 MB pieces; its
// path, or "" when it cannot be made.
std::string CopyToTemporaryFile(const std::string& fileName) {
  const int source = OpenLibraryFile(fileName.c_str(), 0, 1, 0);
  if (source == 0) return "";
  std::string path;
  HANDLE target = CreateTempFile(&path);
  bool copied = IsRealHandle(target);
  std::vector<char> chunk(1 << 20);
  while (copied) {
    // A read of 0 bytes ends the copy. With full reads, a file of 2.5 MB takes three writes, and
    // the fourth read stops the loop.
    const size_t read = ReadLibraryFile(chunk.data(), 1, chunk.size(), source);
    if (read == 0) break;
    DWORD written = 0;
    // A short write, as on a full disk, counts as a failure.
    copied = WriteFile(target, chunk.data(), static_cast<DWORD>(read), &written) && written == read;
  }
  CloseLibraryFile(source);
  // CloseHandle stands first in the expression so that the handle is closed even after a failed
  // copy. A failing close spoils the copy as well.
  if (IsRealHandle(target)) copied = CloseHandle(target) && copied;
  if (!copied) {
    // The partial file is deleted only now that its handle is closed.
    if (!path.empty()) DeleteFileA(path.c_str());
    return "";
  }
  return path;
}

// Opens the file as it is, or else its temporary copy.
bool OpenMovieFile(MovieRecord* movie) {
  if (movie->stream->OpenFile(movie->fileName.c_str(), 0) == S_OK) return true;
  // The name is already that of a copy, as when a movie is reopened, so copying it again would
  // gain nothing.
  if (movie->temporaryCopy) return false;
  const std::string copy = CopyToTemporaryFile(movie->fileName);
  if (copy.empty()) return false;
  if (movie->stream->OpenFile(copy.c_str(), 0) != S_OK) {
    DeleteFileA(copy.c_str());
    return false;
  }
  // The record changes only once the copy has opened, so a failure is still logged with the
  // caller's file name. Later reopenings use the copy directly.
  movie->fileName = copy;
  movie->temporaryCopy = 1;
  return true;
}

// The sample surface of the kind at the frame size.
IDirectDrawSurface7* CreateSampleSurface(const MovieRecord& movie) {
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  desc.dwWidth = static_cast<DWORD>(movie.width);
  desc.dwHeight = static_cast<DWORD>(movie.height);
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | (movie.systemMemory ? DDSCAPS_SYSTEMMEMORY : 0u);
  if (movie.surfaceKind == kMovieSurfaceRgb32) {
    MakeRgbPixelFormat(&desc.ddpfPixelFormat, 32, 0xFF0000, 0xFF00, 0xFF, 0);
  } else {
    desc.ddpfPixelFormat = GetScreenColorFormat();
  }
  IDirectDrawSurface7* surface = nullptr;
  // The caller owns the reference that comes back and has to release it.
  return movie.ddraw->CreateSurface(&desc, &surface, nullptr) == DD_OK ? surface : nullptr;
}

// Once the file is open: seeking, the sound, the video stream, its sample
// and surface, and the frame buffer; the text of the failure, or null.
const char* SetUpVideo(MovieRecord* movie) {
  // Each early return leaves what was made so far in the record; OpenMovieStream releases it.
  if (movie->graph->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&movie->seeking)) != S_OK) {
    return kMsgMovieSeekingFailed;
  }
  movie->seeking->GetStopPosition(&movie->stopPosition);
  if (movie->graph->QueryInterface(IID_IBasicAudio, reinterpret_cast<void**>(&movie->audio)) != S_OK) {
    return kMsgMovieBasicAudioFailed;
  }
  if (movie->stream->GetMediaStream(MSPID_PrimaryVideo, &movie->videoStream) != S_OK) {
    return kMsgMovieVideoStreamFailed;
  }
  if (movie->videoStream->QueryInterface(IID_IAMMediaStream, reinterpret_cast<void**>(&movie->amStream)) != S_OK) {
    return kMsgMovieAMStreamFailed;
  }
  if (movie->videoStream->QueryInterface(IID_IDirectDrawMediaStream, reinterpret_cast<void**>(&movie->ddStream)) !=
      S_OK) {
    return kMsgMovieDirectDrawStreamFailed;
  }
  DDSURFACEDESC2 format{};
  format.dwSize = sizeof(format);
  // A file that opens but has no video format or no frame size is turned away here, before a
  // surface or buffer of that size is made.
  if (movie->ddStream->GetFormat(&format, nullptr, nullptr, nullptr) != S_OK || format.dwWidth == 0 ||
      format.dwHeight == 0) {
    return kMsgMovieNotAMovie;
  }
  // A first size, needed to create the surface; the sample's rectangle replaces it below.
  movie->width = static_cast<int32_t>(format.dwWidth);
  movie->height = static_cast<int32_t>(format.dwHeight);
  IDirectDrawSurface7* surface = CreateSampleSurface(*movie);
  if (surface == nullptr) return kMsgMovieSurfaceFailed;
  const HRESULT made = movie->ddStream->CreateSample(surface, nullptr, 0, &movie->sample);
  // A sample that was made holds its own reference, so this one is dropped in either case. The
  // record gets its surface from GetSurface below.
  surface->Release();
  if (made != S_OK) {
    // The stream chooses its own surface then.
    movie->surfaceKind = kMovieSurfaceScreen;
    if (movie->ddStream->CreateSample(nullptr, nullptr, 0, &movie->sample) != S_OK) return kMsgMovieSampleFailed;
  }
  RECT rect{};
  if (movie->sample->GetSurface(&movie->sampleSurface, &rect) != S_OK) return kMsgMovieSampleSurfaceFailed;
  // The sample's rectangle has the last word on the size, since the stream may have chosen its own
  // surface.
  movie->width = rect.right - rect.left;
  movie->height = rect.bottom - rect.top;
  DDPIXELFORMAT pixelFormat{};
  if (movie->sampleSurface->GetPixelFormat(&pixelFormat) != DD_OK) return kMsgMovieSurface4Failed;
  BuildColorFormatFromPixelFormat(pixelFormat, &movie->format);
  // Rows are padded to a multiple of 4 bytes: 101 pixels of 2 bytes are 202 bytes and get a pitch
  // of 204, while 400 bytes stay 400.
  movie->framePitch = (movie->width * movie->format.bytesPerPixel + 3) & ~3;
  movie->frameRows = movie->height;
  // The empty parentheses zero the buffer, so rows that a surface does not fill hold zeros instead
  // of stray memory.
  movie->frameBuffer = new (std::nothrow) uint8_t[static_cast<size_t>(movie->framePitch) * movie->frameRows]();
  if (movie->frameBuffer == nullptr) return kMsgMovieSurface4Failed;
  movie->updateEvent = CreateEventA(TRUE, FALSE);
  movie->updatePending = 0;
  // The stamps start at the present, so an unforced update within the same presented frame takes
  // nothing until 18 ms have passed.
  movie->lastUpdateMs = timeGetTime();
  movie->lastFrameStamp = QueryFrameCounter();
  movie->ddStream->GetTimePerFrame(&movie->timePerFrame);
  return nullptr;
}

// Chooses the surface kind, makes the filter graph and the multimedia stream
// with its video and sound, and opens the file; the text of the failure, or
// null.
const char* OpenStream(MovieRecord* movie) {
  // Both kinds depend on the screen's depth: on a 32-bit screen they become the screen's format,
  // on a 16-bit one 32-bit RGB. A request for the screen's format passes unchanged.
  if (movie->surfaceKind == kMovieSurfaceOverlay || movie->surfaceKind == kMovieSurfaceRgb32) {
    movie->surfaceKind = GetScreenColorBits() == 32 ? kMovieSurfaceScreen : kMovieSurfaceRgb32;
  }
  if (CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                       reinterpret_cast<void**>(&movie->graph)) != S_OK) {
    return kMsgMovieGraphFailed;
  }
  if (CoCreateInstance(CLSID_AMMultiMediaStream, nullptr, CLSCTX_INPROC_SERVER, IID_IAMMultiMediaStream,
                       reinterpret_cast<void**>(&movie->stream)) != S_OK) {
    return kMsgMovieStreamFailed;
  }
  // The stream is built on the filter graph made above, which is why the control, seeking and
  // sound interfaces asked of that graph act on this movie.
  if (movie->stream->Initialize(STREAMTYPE_READ, AMMSF_NOGRAPHTHREAD, movie->graph) != S_OK) {
    return kMsgMovieInitializeFailed;
  }
  if (movie->graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&movie->control)) != S_OK) {
    return kMsgMovieControlFailed;
  }
  movie->ddraw = GetDirectDrawObject();
  if (movie->ddraw == nullptr) return kMsgMovieDirectDrawFailed;
  // The record takes a reference of its own, matching the release in ReleaseStreamInterfaces.
  movie->ddraw->AddRef();
  if (movie->stream->AddMediaStream(movie->ddraw, MSPID_PrimaryVideo, 0, nullptr) != S_OK) {
    return kMsgMovieVideoAddFailed;
  }
  // No stream object is given for the sound: with this flag the default renderer plays it.
  if (movie->stream->AddMediaStream(nullptr, MSPID_PrimaryAudio, AMMSF_ADDDEFAULTRENDERER, nullptr) != S_OK) {
    return kMsgMovieAudioAddFailed;
  }
  // The file comes last, because opening it connects its contents to the streams added before.
  if (!OpenMovieFile(movie)) return kMsgMovieFileOpenFailed;
  return nullptr;
}

// Sets the stream up for the record's file and kind; -1 (logged) with
// everything made so far released, a temporary copy deleted too.
int OpenMovieStream(MovieRecord* movie) {
  const char* failure = OpenStream(movie);
  if (failure == nullptr) failure = SetUpVideo(movie);
  if (failure == nullptr) return 0;
  // The pointers are compared, not the texts, which works because OpenStream returns this very
  // constant. This text takes the file name as an argument; the others are logged as they stand.
  if (failure == kMsgMovieFileOpenFailed) {
    WriteLogFormat(kMsgMovieFileOpenFailed, movie->fileName.c_str());
  } else {
    WriteLogText(failure);
  }
  ReleaseStreamInterfaces(movie);
  DeleteTemporaryCopy(movie);
  return -1;
}

}  // namespace

void CloseMovieHandle(int handle) {
  MovieRecord* movie = Movies().Find(handle);
  if (movie == nullptr) return;
  DeleteTemporaryCopy(movie);
  ReleaseStreamInterfaces(movie);
  // The slot is emptied before the record is deleted, so the table does not point at freed memory.
  Movies().Vacate(LibraryHandleSlot(handle));
  delete movie;
}

MovieRecord* LookupMovie(int movie) { return Movies().Find(movie); }
int CountMovies() { return Movies().Count(); }

int OpenMovieToGraph(const char* fileName, int* width, int* height, int surfaceKind) {
  auto& table = Movies();
  int slot = 0;
  while (slot < kMovieSlots && table.At(slot) != nullptr) ++slot;
  // The search stops at the lowest free slot. It is occupied only once the stream is open, so a
  // failure leaves the table as it was.
  if (slot == kMovieSlots || fileName == nullptr) return -1;
  auto* movie = new (std::nothrow) MovieRecord{};
  if (movie == nullptr) {
    WriteLogText(kMsgMovieAllocFailed);
    return -1;
  }
  movie->fileName = fileName;
  movie->surfaceKind = surfaceKind;
  movie->systemMemory = 1;
  if (OpenMovieStream(movie) != 0) {
    delete movie;
    WriteLogText(kMsgMovieOpenFailed);
    return -1;
  }
  if (width != nullptr) *width = movie->width;
  if (height != nullptr) *height = movie->height;
  movie->playing = 0;
  // From here the table holds the record, and CloseMovieHandle deletes it.
  return table.Occupy(slot, movie, &movie->check);
}

int CloseMovie(int graph) {
  const GraphRecord* record = LookupGraph(graph);
  if (record == nullptr || LookupMovie(record->movie) == nullptr) return -1;
  // The graph record is only read here, so its movie field still names the closed handle
  // afterwards.
  CloseMovieHandle(record->movie);
  return 0;
}

int ReleaseAllMovieStreams() {
  for (int slot = 0; slot < kMovieSlots; ++slot) {
    MovieRecord* movie = Movies().At(slot);
    // A null sample marks streams that are already released. Skipping them keeps a second call
    // from overwriting the saved time.
    if (movie == nullptr || movie->sample == nullptr) continue;
    // The time has to be read before the release, which takes the stream away. The playing flag is
    // left alone, so the reopening knows which movies to run.
    movie->stream->GetTime(&movie->savedTime);
    ReleaseStreamInterfaces(movie);
  }
  return 0;
}

int ReopenAllMovies() {
  for (int slot = 0; slot < kMovieSlots; ++slot) {
    MovieRecord* movie = Movies().At(slot);
    if (movie == nullptr || movie->sample != nullptr) continue;
    // The first failure ends the loop, and the movies in later slots stay released. The failed
    // record keeps its slot with a null sample, so updates pass over it.
    if (OpenMovieStream(movie) != 0) return -1;
    // The new stream is moved to the saved time before it runs, so it does not start playing from
    // the beginning.
    movie->stream->Seek(movie->savedTime);
    if (movie->playing) movie->stream->SetState(STREAMSTATE_RUN);
  }
  return 0;
}
