// Movie frames into graphs, and playing and pausing movies.
#include "engine/core/library/log.h"
#include "engine/core/window/window_links.h"
#include "engine/graphics/direct3d/surface3d.h"
#include "engine/graphics/display/display_device.h"
#include "engine/graphics/images/image_record.h"
#include "engine/graphics/movie/movie.h"
#include "engine/graphics/movie/movie_texts.h"
#include "engine/graphics/surfaces/pixel_convert.h"
#include "engine/graphics/surfaces/surface2d.h"

#include <algorithm>
#include <cstring>

namespace {

// Movies pull a frame at most once per presented frame, unless this long
// has passed since the last.
constexpr uint32_t kMovieUpdateIntervalMs = 18;

// The graph's movie record: *movie null when the graph names none. False
// for a bad graph or movie handle.
bool FindGraphMovie(int graph, GraphRecord** record, MovieRecord** movie) {
  *record = LookupGraph(graph);
  *movie = nullptr;
  if (*record == nullptr) return false;
  // A graph without a movie is no error: the callers find a null record, do nothing and return 0.
  if ((*record)->movie < 0) return true;
  *movie = LookupMovie((*record)->movie);
  return *movie != nullptr;
}

// The image points at the movie's own frame buffer, so it owns nothing and is good only until the
// streams are released.
GraphImage FrameImage(const MovieRecord& movie) {
  return GraphImage{movie.format, movie.width, movie.height, movie.framePitch, movie.frameBuffer};
}

// Takes the sample's frame into the copy buffer and on into the graph's
// pixels, and marks the update done.
void TakeSampleFrame(MovieRecord* movie, GraphRecord* graph) {
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  if (movie->sampleSurface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr) == DD_OK) {
    // The two pitches can differ, so rows are copied singly at the smaller one. A frame 101 pixels
    // wide at 3 bytes has a framePitch of 304; from a surface pitch of 320, 304 bytes are copied
    // per row.
    const size_t rowBytes = std::min<size_t>(static_cast<size_t>(movie->framePitch), static_cast<size_t>(desc.lPitch));
    const int rows = std::min<int>(movie->frameRows, static_cast<int>(desc.dwHeight));
    for (int y = 0; y < rows; ++y) {
      std::memcpy(movie->frameBuffer + static_cast<size_t>(y) * static_cast<size_t>(movie->framePitch),
                  static_cast<const uint8_t*>(desc.lpSurface) + static_cast<ptrdiff_t>(y) * desc.lPitch, rowBytes);
    }
    // From here on just the copy buffer is read, so the surface need not stay locked during the
    // upload.
    movie->sampleSurface->Unlock(nullptr);
    if (graph->format.texture) {
      UploadMovieFrameToTextures(*movie, graph);
    } else {
      CopyMovieFrameToGraph(*movie, *graph);
    }
  }
  // This part runs even when the lock failed: that costs one frame but does not leave the update
  // pending. The event has to be reset by hand, or the next poll would take the old signal for a
  // new frame.
  movie->lastFrameStamp = QueryFrameCounter();
  movie->lastUpdateMs = timeGetTime();
  ResetEvent(movie->updateEvent);
  movie->updatePending = 0;
}

// Asks the sample for the frame due now. True when one was taken.
bool RequestFrame(MovieRecord* movie, GraphRecord* graph, int force) {
  // A forced update waits inside Update until the frame is there. Otherwise Update returns at
  // once, and the event tells later that the frame is ready.
  const HRESULT result = force ? movie->sample->Update(0, nullptr, nullptr, 0)
                               : movie->sample->Update(SSUPDATE_ASYNC, movie->updateEvent, nullptr, 0);
  if (result == S_OK) {
    TakeSampleFrame(movie, graph);
    return true;
  }
  if (result == MS_S_PENDING) {
    movie->updatePending = 1;
  } else {
    // Any result other than a frame or a pending one ends up here, errors included. Unforced
    // updates then return early until PlayGraphMovie sets the flag again.
    movie->playing = 0;  // the end of the stream: the last frame stays
  }
  return false;
}

}  // namespace

int UpdateMovieFrame(int graph, int force) {
  GraphRecord* record;
  MovieRecord* movie;
  if (!FindGraphMovie(graph, &record, &movie)) return -1;
  // The sample is null while the streams are released around a display rebuild; the graph's pixels
  // are then left as they are.
  if (movie == nullptr || movie->sample == nullptr) return 0;
  STREAM_STATE state = STREAMSTATE_STOP;
  movie->stream->GetState(&state);
  if (!force) {
    if (!movie->playing || state != STREAMSTATE_RUN) return 0;
    // Both conditions must hold to skip. A second draw 5 ms later in the same presented frame
    // takes nothing, but one 20 ms later does, so a movie also advances when nothing is presented.
    // The unsigned difference stays right when the millisecond clock wraps round.
    if (movie->lastFrameStamp == QueryFrameCounter() && timeGetTime() - movie->lastUpdateMs < kMovieUpdateIntervalMs) {
      return 0;
    }
    if (movie->updatePending) {
      // A timeout of 0 only polls the event, so a draw does not wait for the decoder.
      if (WaitForSingleObject(movie->updateEvent, 0) != WAIT_OBJECT_0) return 0;
      TakeSampleFrame(movie, record);
      // The next frame is requested straight away, so that it can be decoded before the next draw
      // asks for it.
      RequestFrame(movie, record, 0);
      return 0;
    }
  }
  // An unforced frame that came at once is followed by a request for the next one. A forced call
  // makes a single request.
  if (RequestFrame(movie, record, force) && !force) RequestFrame(movie, record, 0);
  return 0;
}

int PlayGraphMovie(int graph) {
  GraphRecord* record;
  MovieRecord* movie;
  if (!FindGraphMovie(graph, &record, &movie)) return -1;
  if (movie != nullptr && movie->sample != nullptr && !movie->playing) {
    movie->stream->SetState(STREAMSTATE_RUN);
    movie->playing = 1;
  }
  return 0;
}

int PauseGraphMovie(int graph) {
  GraphRecord* record;
  MovieRecord* movie;
  if (!FindGraphMovie(graph, &record, &movie)) return -1;
  if (movie != nullptr && movie->sample != nullptr && movie->playing) {
    movie->control->Pause();
    // With the flag cleared, unforced updates return before they ask the sample for anything.
    movie->playing = 0;
  }
  return 0;
}

namespace {

// The walk goes over graphs, not movies, so a movie named by two graphs is handled twice. The
// playing test in both operations turns the repeat into a no-op. Their results are dropped.
template <typename Operation>
int ForEveryMovieGraph(Operation operation) {
  for (int slot = 0; slot < GraphTableHighWater(); ++slot) {
    const GraphRecord* graph = GraphAtSlot(slot);
    if (graph != nullptr && graph->movie >= 0) operation(graph->handle);
  }
  return 0;
}

}  // namespace

// No record is kept of which movies ran before: resuming starts each one that is not playing.
int ResumeAllGraphMovies() { return ForEveryMovieGraph(PlayGraphMovie); }
int PauseAllGraphMovies() { return ForEveryMovieGraph(PauseGraphMovie); }

int CopyMovieFrameToGraph(const MovieRecord& movie, const GraphRecord& graph) {
  const Surface2DRecord* piece = LookupSurface2D(graph.pieces[0]);
  if (piece == nullptr) return -1;
  int pitch = 0;
  uint8_t* pixels = nullptr;
  const ColorFormat* format = nullptr;
  if (LockImage(piece->image, &pitch, &pixels, 1, nullptr, &format) < 0) {
    WriteLogText(kMsgMovieTargetLockFailed);
    return -1;
  }
  // The whole frame at the image's origin: graphs derived from the movie's
  // graph show rectangles of the same image.
  const ImageRecord* image = LookupImageRecord(piece->image);
  // The smaller size bounds both buffers: a frame 640 pixels wide into an image 512 wide copies
  // 512 pixels per row.
  const int width = std::min<int>(movie.width, image->width);
  const int rows = std::min<int>(movie.height, image->height);
  // Equal bit depth counts as the same format and rows are copied raw; otherwise, as with a 32-bit
  // frame and a 16-bit image, the pixels are converted.
  if (format->bitDepth == movie.format.bitDepth) {
    const size_t rowBytes = static_cast<size_t>(width) * movie.format.bytesPerPixel;
    for (int y = 0; y < rows; ++y) {
      std::memcpy(pixels + static_cast<ptrdiff_t>(y) * pitch,
                  movie.frameBuffer + static_cast<size_t>(y) * static_cast<size_t>(movie.framePitch), rowBytes);
    }
  } else {
    ConvertPixelRect(pixels, pitch, *format, movie.frameBuffer, movie.framePitch, movie.format, nullptr, 0, nullptr, 0,
                     0, IntRect{0, 0, width, rows}, 0, 0, 0, 0, 0, 0, 0);
  }
  UnlockImage(piece->image, nullptr);
  return 0;
}

int UploadMovieFrameToTextures(const MovieRecord& movie, GraphRecord* graph) {
  const GraphImage frame = FrameImage(movie);
  for (int i = 0; i < graph->pieceCount && i < kMaxGraphPieces; ++i) {
    const Surface3DRecord* piece = LookupSurface3D(graph->pieces[i]);
    // A piece without a record is passed over, so the others still get their part of the frame.
    if (piece == nullptr) continue;
    // The piece's part of the frame, with right and bottom exclusive: sourceX 256 and usedWidth 64
    // give columns 256 to 319.
    const IntRect rect{piece->sourceX, piece->sourceY, piece->sourceX + piece->usedWidth,
                       piece->sourceY + piece->usedHeight};
    UploadImageToTexture(frame, nullptr, rect, piece->textureX, piece->textureY, graph->pieces[i], 0);
    // Done after the upload, because the image's pixels have just been replaced.
    SetImageColorKey(piece->image);
  }
  return 0;
}

void RegisterMovieLinks() {
  // The links are read, changed in one entry and written back, which keeps the entries that others
  // have set.
  WindowPumpParts links = WindowPumpLinks.Get();
  links.deactivated = [] { PauseAllGraphMovies(); };
  WindowPumpLinks.Set(links);
}
