// Movies (handle type 3): a graph can show a movie. The graph loader opens a
// file that no image decoder takes as a movie, played through the movie
// stand-in (platform/movie/dshow.h) into a sample surface; each draw of the graph
// pulls the frame due now into the graph's pixels (UpdateMovieFrame), so a
// movie advances while it is drawn. Movies pause while the window is
// inactive and are reopened at their time after the display is rebuilt.
#pragma once

#include "engine/graphics/graphs/graph_record.h"
#include "engine/graphics/surfaces/color_format.h"
#include "platform/movie/dshow.h"

#include <cstdint>
#include <string>

constexpr int kMovieSlots = 100;

// Surface kinds of the sample: the screen's format, an overlay (never
// offered here: the display reports no overlay format), 32-bit RGB.
constexpr int kMovieSurfaceScreen = 0;
constexpr int kMovieSurfaceOverlay = 1;
constexpr int kMovieSurfaceRgb32 = 2;

struct MovieRecord {
  int32_t check;
  // The stream's interfaces; all null while the streams are released
  // around a display rebuild.
  IAMMultiMediaStream* stream;
  IMediaStream* videoStream;
  IAMMediaStream* amStream;
  IDirectDrawMediaStream* ddStream;
  IDirectDrawStreamSample* sample;
  IDirectDrawSurface7* sampleSurface;
  IDirectDraw7* ddraw;
  IGraphBuilder* graph;
  IMediaControl* control;
  IMediaSeeking* seeking;
  IBasicAudio* audio;
  STREAM_TIME timePerFrame;
  int64_t stopPosition;
  uint64_t lastFrameStamp;  // the presented-frame count at the last update
  uint32_t lastUpdateMs;
  HANDLE updateEvent;  // manual reset, signalled when a pending update completes
  int32_t updatePending;
  int32_t width, height;
  int32_t systemMemory;
  int32_t surfaceKind;
  int32_t playing;
  STREAM_TIME savedTime;  // the stream time kept over a display rebuild
  int32_t temporaryCopy;  // fileName is a temporary copy, deleted at close
  std::string fileName;
  ColorFormat format;    // the sample surface's pixels
  uint8_t* frameBuffer;  // the last frame taken, framePitch x frameRows
  int32_t framePitch, frameRows;
};

// A movie handle for the file, stopped, with its frame size; -1 when the
// table is full or the stream cannot be set up (logged).
int OpenMovieToGraph(const char* fileName, int* width, int* height, int surfaceKind);
// Closes the movie the graph names: 0; -1 for a bad graph or movie handle.
int CloseMovie(int graph);
// The same by the movie's own handle (nothing for a bad one).
void CloseMovieHandle(int movie);
MovieRecord* LookupMovie(int movie);
int CountMovies();

// The frame due now into the graph's pixels (without force: only while the
// movie plays, at most once per presented frame within 18 ms). 0; -1 for
// bad handles.
int UpdateMovieFrame(int graph, int force);
int PlayGraphMovie(int graph);
int PauseGraphMovie(int graph);
// Every graph that names a movie.
int ResumeAllGraphMovies();
int PauseAllGraphMovies();
// Around a display rebuild: the streams released with their times kept,
// then opened again at those times (only the playing ones run). -1 when a
// movie cannot be reopened.
int ReleaseAllMovieStreams();
int ReopenAllMovies();

// The movie's last frame (its frame copy buffer) into the graph's first 2D
// image, converted when the formats differ; -1 when the image cannot be
// locked.
int CopyMovieFrameToGraph(const MovieRecord& movie, const GraphRecord& graph);
// The same into every texture piece of a texture graph.
int UploadMovieFrameToTextures(const MovieRecord& movie, GraphRecord* graph);

// The window's deactivation pauses every movie.
void RegisterMovieLinks();
