// Image files and memory blocks turned into graphs. Files are read through
// the library's file layer (so from resource archives too) and decoded by
// the decoder table; a file may have an alpha companion, the same name with
// "_a" before its extension, whose red channel becomes the graph's alpha.
#pragma once

#include "engine/graphics/graphs/graph_image.h"
#include "platform/display/gdi_blit.h"

#include <string>

// Where DecodeImageFile puts a DIB, for callers that ask for one: a bitmap
// info (header and 256-entry colour table) and rows padded to 4 bytes, both
// tracked-heap blocks the caller frees with FreeMemory.
struct DecodedDib {
  BITMAPINFO* info;
  void* pixels;
};

// Decodes the named file, or with a null name the memory block of size
// bytes. With mirroredLoad 1 the image is mirrored left-right. Without dib
// the decoded image goes to image (the caller frees it with
// FreeGraphImage); with dib it is handed over as a DIB instead. 0 or -1.
int DecodeImageFile(const char* fileName, const void* block, int size, int mirroredLoad, GraphImage* image,
                    DecodedDib* dib);
// The alpha companion's name: "_a" inserted before the extension of the
// last path component ("a\b.c\d.png" -> "a\b.c\d_a.png"; a component
// without '.' gets "_a" appended). Shift-JIS aware.
std::string AlphaCompanionName(const char* fileName);
// The image (from the file, or from the block when fileName is null) and
// its alpha: alphaMode 0 decodes the file's companion, 1 the alpha block
// when one is given, anything else none. -1 when the image fails; 0 with
// both images; 1 with the image alone (alpha left zeroed).
int LoadImagePair(const char* fileName, const void* block, int size, const void* alphaBlock, int alphaSize,
                  int alphaMode, GraphImage* image, GraphImage* alpha, int mirroredLoad);

// A graph of the file (and its companion), mirrored left-right with mirror
// set; the file name, folder and mirror are remembered for the reload after
// a device loss. A file that no image decoder takes is opened as a movie:
// the graph shows it (engine/graphics/movie/movie.h). -1 while graphics are
// inactive or when the file is neither a decodable image nor a movie.
int LoadGraphFromFile(const char* fileName, int textureAllowed, int mirror, int movieOption);
// LoadGraphFromFile (name, 1, 0, 0) with the blend-image option set to 1
// for the call.
int LoadGraphWithAlphaOption(const char* fileName);
// A graph of an image file held in memory, with an optional alpha block.
int DecodeGraphFromMemory(const void* block, int size, const void* alphaBlock, int alphaSize, int textureAllowed,
                          int mirror);

// A new graph holding the image (and alpha image): -1 when it cannot be
// made or an alpha image of another size is given.
int TransferImageToGraph(GraphImage* image, GraphImage* alpha, int textureAllowed);
int BuildGraphFromImage(GraphImage* image);
// An empty graph of the image's size, with alpha when the image or an alpha
// image has it, drawn from a palette when the image is 8-bit without alpha.
int CreateGraphForImage(const GraphImage& image, const GraphImage* alpha, int textureAllowed);
