// Image files into GraphImages and back: the decoder table that graph
// loading tries in order, the six decoders, and the PNG and JPEG writers.
//
// Decoders read through StreamOps, so plain files, archive entries and
// memory blocks decode alike. Each returns 0 with the image owning a fresh
// pixel block (rows top-down, tracked heap, freed by FreeGraphImage), or -1
// with the image untouched and everything it allocated freed. Damaged data
// is refused or, for run-length data, clipped to the image and the data;
// decoding never ends the program.
#pragma once

#include "engine/core/files/streams.h"
#include "engine/graphics/graphs/graph_image.h"

using ImageDecoder = int (*)(const StreamOps* ops, void* context, GraphImage* image);

int DecodeBmpImage(const StreamOps* ops, void* context, GraphImage* image);
int LoadJpegImage(const StreamOps* ops, void* context, GraphImage* image);
int LoadPngImage(const StreamOps* ops, void* context, GraphImage* image);
// "BGRA", a layout word (8 or 16 bits a channel), width, height, pixels.
int DecodeRawBgraImage(const StreamOps* ops, void* context, GraphImage* image);
int DecodeTgaImage(const StreamOps* ops, void* context, GraphImage* image);
int DecodeDdsImage(const StreamOps* ops, void* context, GraphImage* image);

// The decoders in the order they are tried, ended by a null entry.
extern const ImageDecoder ImageLoaderTable[];

// Seeks the stream to 0 before each decoder of the table; the first that
// accepts the data ends the search with 0. -1 when none does.
int DecodeImageStream(const StreamOps* ops, void* context, GraphImage* image);

// Write the image as 8-bit RGB (PNG, zlib level 0-9) or baseline JPEG
// (quality 0-100) to a file named by a Windows path. 0, or -1 on failure.
int SavePngImage(const char* fileName, const GraphImage& image, int compressionLevel);
int SaveJpegImage(const char* fileName, const GraphImage& image, int quality);
