// Image files and memory blocks into graphs.
#include "engine/graphics/graphs/graph_loading.h"

#include "engine/core/files/file_table.h"
#include "engine/core/files/streams.h"
#include "engine/core/library/heap.h"
#include "engine/core/library/log.h"
#include "engine/core/window/message_pump.h"
#include "engine/graphics/display/screen_device.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/graphs/graph_image_dib.h"
#include "engine/graphics/graphs/graph_loading_texts.h"
#include "engine/graphics/graphs/graph_record.h"
#include "engine/graphics/images/image_codecs.h"
#include "engine/graphics/movie/movie.h"
#include "platform/sjis.h"

#include <cstring>
#include <string>

namespace {

// A null file name selects the memory block. The stream or file is closed before returning,
// whether or not the decoding worked.
int DecodeFromStream(const char* fileName, const void* block, int size, GraphImage* image) {
  if (fileName == nullptr) {
    if (block == nullptr || size < 0) return -1;
    MemoryStream* stream = OpenMemoryStream(block, static_cast<size_t>(size));
    if (stream == nullptr) return -1;
    const int result = DecodeImageStream(GetMemoryStreamOps(), stream, image);
    CloseMemoryStream(stream);
    return result;
  }
  const int file = OpenLibraryFile(fileName, 0, 1, 0);
  if (file == 0) return -1;
  const int result = DecodeImageStream(GetFileStreamOps(), FileStreamContext(file), image);
  CloseLibraryFile(file);
  return result;
}

// Hands the decoded image over as a DIB; the image is gone afterwards.
int HandOverAsDib(GraphImage* image, DecodedDib* dib) {
  // The image is used up on every path, including the failures, so the caller must not free it
  // again.
  auto* info = static_cast<BITMAPINFO*>(AllocZeroedMemory(sizeof(BITMAPINFO), __FILE__, __LINE__));
  void* pixels = nullptr;
  // Nothing is forced here: a palette image stays 8-bit, and rows that already fit are taken over
  // without a copy.
  const int converted = info != nullptr ? ConvertGraphImageToDib24(*image, info, &pixels, 0, 0) : -1;
  if (converted < 0) {
    if (info != nullptr) FreeMemory(info);
    FreeGraphImage(image);
    return -1;
  }
  // 1 means the DIB has its own block and the image can be freed. With 0 both share the pixels, so
  // the record is only cleared; freeing it would take the rows away from the DIB.
  if (converted == 1) {
    FreeGraphImage(image);
  } else {
    *image = GraphImage{};  // its pixels are the DIB's now
  }
  dib->info = info;
  dib->pixels = pixels;
  return 0;
}

// The movie attempt of a file that no image decoder accepts: a graph of the
// movie's size that shows the movie. New graphs take the screen's depth and
// software pixels while it is made.
int LoadGraphAsMovie(const char* fileName, int textureAllowed, int movieOption) {
  // The file is opened only to see whether it exists, so that the log can tell a missing file from
  // one that cannot be played.
  const int file = OpenLibraryFile(fileName, 0, 1, 0);
  if (file == 0) {
    WriteLogFormat(kMsgGraphFileMissing, fileName);
    return -1;
  }
  CloseLibraryFile(file);
  // Both options are shared draw state that new graphs read, so they are saved here and put back
  // before either return below.
  const int keptDepth = GraphicsState.colorDepthOption;
  const int keptSystemMemory = GraphicsState.systemMemoryOption;
  GraphicsState.colorDepthOption = GetScreenColorBits();
  GraphicsState.systemMemoryOption = 1;
  int width = 0, height = 0;
  int graph = -1;
  const int movie = OpenMovieToGraph(fileName, &width, &height, movieOption);
  if (movie < 0) {
    WriteLogFormat(kMsgGraphFileLoadFailed, fileName);
  } else {
    graph = CreateGraphWithImage(width, height, textureAllowed, 0, 0);
    if (graph < 0) WriteLogFormat(kMsgGraphAreaFailed, fileName);
  }
  GraphicsState.colorDepthOption = keptDepth;
  GraphicsState.systemMemoryOption = keptSystemMemory;
  // The options are already restored at this point. The movie exists without a graph only when
  // CreateGraphWithImage failed.
  if (graph < 0) {
    // The movie goes with the graph that could not be made.
    if (movie >= 0) CloseMovieHandle(movie);
    return -1;
  }
  // From here on the graph's record carries the movie's handle.
  LookupGraph(graph)->movie = movie;
  return graph;
}

// An alpha image that was not decoded is zeroed and has no pixels to mirror.
void MirrorBoth(GraphImage* image, GraphImage* alpha) {
  MirrorGraphImage(image);
  if (alpha != nullptr && alpha->pixels != nullptr) MirrorGraphImage(alpha);
}

}  // namespace

// Decodes into a local image first, so a failed decode leaves both image and dib untouched. Only
// the value 1 mirrors.
int DecodeImageFile(const char* fileName, const void* block, int size, int mirroredLoad, GraphImage* image,
                    DecodedDib* dib) {
  GraphImage decoded{};
  if (DecodeFromStream(fileName, block, size, &decoded) != 0) return -1;
  // Mirrored in place: the same as a mirrored copy, for palette images too.
  if (mirroredLoad == 1) MirrorGraphImage(&decoded);
  // The mirroring is already done, so a DIB comes out mirrored as well.
  if (dib != nullptr) return HandOverAsDib(&decoded, dib);
  *image = decoded;
  return 0;
}

// Finds where the last path component starts and then the last dot; the dot counts only inside
// that component.
std::string AlphaCompanionName(const char* fileName) {
  const std::string name = fileName;
  size_t componentStart = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(name[i]);
    if (IsSjisLeadByte(byte) && i + 1 < name.size()) {
      ++i;  // a trail byte may be '\' and is no separator
    } else if (byte == '\\' || byte == '/') {
      componentStart = i + 1;
    }
  }
  // '.' is never a trail byte, so the last one can be searched for bytewise.
  const size_t dot = name.rfind('.');
  // For "a.b\c" the component starts at 4 and the dot is at 1, so it belongs to the folder and the
  // result is "a.b\c_a".
  if (dot == std::string::npos || dot < componentStart) return name + "_a";
  return name.substr(0, dot) + "_a" + name.substr(dot);
}

// The image decides success. An alpha that is absent or does not decode is no error and only turns
// the result from 0 into 1. The sizes of the two are not compared here; CreateGraphForImage does
// that.
int LoadImagePair(const char* fileName, const void* block, int size, const void* alphaBlock, int alphaSize,
                  int alphaMode, GraphImage* image, GraphImage* alpha, int mirroredLoad) {
  *alpha = GraphImage{};
  if (DecodeImageFile(fileName, block, size, mirroredLoad, image, nullptr) != 0) return -1;
  int decoded = -1;
  // The companion is looked for only next to a named file and is mirrored like the image, so that
  // the two still line up.
  if (alphaMode == 0 && fileName != nullptr) {
    decoded = DecodeImageFile(AlphaCompanionName(fileName).c_str(), nullptr, 0, mirroredLoad, alpha, nullptr);
  } else if (alphaMode == 1 && alphaBlock != nullptr) {
    decoded = DecodeImageFile(nullptr, alphaBlock, alphaSize, mirroredLoad, alpha, nullptr);
  }
  return decoded == 0 ? 0 : 1;
}

int LoadGraphFromFile(const char* fileName, int textureAllowed, int mirror, int movieOption) {
  // This is tested before the wait, so a call made while graphics are inactive returns at once.
  if (GraphicsState.inactive || fileName == nullptr) return -1;
  WaitWhileInactive();
  GraphImage image{}, alpha{};
  // The mirror is applied while decoding and recorded with the graph, so
  // that the reload after a device loss mirrors again.
  const int mirroredLoad = mirror ? 1 : 0;
  const int pair = LoadImagePair(fileName, nullptr, 0, nullptr, 0, 0, &image, &alpha, mirroredLoad);
  // Nothing needs freeing on this path: a failed decode leaves the image zeroed, and the alpha is
  // not tried after it.
  if (pair < 0) return LoadGraphAsMovie(fileName, textureAllowed, movieOption);
  // The alpha is passed on only when it was decoded, since a zeroed one would fail the size
  // comparison.
  const int graph = TransferImageToGraph(&image, pair == 0 ? &alpha : nullptr, textureAllowed);
  // TransferImageToGraph records no file name, so it is added afterwards; without it the reload
  // after a device loss would skip this graph.
  if (graph >= 0) RememberGraphFileName(graph, fileName, mirroredLoad);
  FreeGraphImage(&image);
  FreeGraphImage(&alpha);
  return graph;
}

// The option is shared draw state and a graph's record keeps its value from creation, so it has to
// be set during the whole load and put back afterwards, also when the load fails.
int LoadGraphWithAlphaOption(const char* fileName) {
  const int kept = GraphicsState.blendImageOption;
  GraphicsState.blendImageOption = 1;
  const int graph = LoadGraphFromFile(fileName, 1, 0, 0);
  GraphicsState.blendImageOption = kept;
  return graph;
}

// The result has no file name, so the built-in reload after a device loss cannot bring its picture
// back.
int DecodeGraphFromMemory(const void* block, int size, const void* alphaBlock, int alphaSize, int textureAllowed,
                          int mirror) {
  GraphImage image{}, alpha{};
  const int pair = LoadImagePair(nullptr, block, size, alphaBlock, alphaSize, 1, &image, &alpha, 0);
  if (pair < 0) return -1;
  // The pair is decoded unmirrored and turned here, image and alpha together. With no file to
  // reload, there is no mirror option to remember.
  if (mirror) MirrorBoth(&image, &alpha);
  const int graph = TransferImageToGraph(&image, pair == 0 ? &alpha : nullptr, textureAllowed);
  FreeGraphImage(&image);
  FreeGraphImage(&alpha);
  return graph;
}

int TransferImageToGraph(GraphImage* image, GraphImage* alpha, int textureAllowed) {
  // The formats are updated in the caller's images, before the graph is created from them and the
  // pixels are transferred.
  UpdateNoAlphaBits(&image->format);
  if (alpha != nullptr) UpdateNoAlphaBits(&alpha->format);
  const int graph = CreateGraphForImage(*image, alpha, textureAllowed);
  if (graph < 0) return -1;
  // Pixels start at offset 0, 0 and no file is recorded. When the transfer fails the new graph is
  // freed, so the caller gets either a filled graph or -1. The images stay the caller's in both
  // cases.
  if (LoadImageIntoGraph(*image, alpha, 0, 0, graph, nullptr, 0) != 0) {
    FreeGraph(graph, 0);
    return -1;
  }
  return graph;
}

int BuildGraphFromImage(GraphImage* image) { return TransferImageToGraph(image, nullptr, 1); }

int CreateGraphForImage(const GraphImage& image, const GraphImage* alpha, int textureAllowed) {
  WaitWhileInactive();
  // A companion of another size therefore makes the whole load fail; the image is not used without
  // it.
  if (alpha != nullptr && (alpha->width != image.width || alpha->height != image.height)) return -1;
  const bool imageAlpha = image.format.alphaWidth > 0;
  const int alphaChannel = imageAlpha || alpha != nullptr ? 1 : 0;
  // An 8-bit image alone gives alpha 0 and palette 1. With an alpha image it gives alpha 1 and
  // palette 0, as does a 32-bit image with its own alpha bits. The two are never both 1.
  const int paletteSource = image.format.bytesPerPixel == 1 && !imageAlpha && alpha == nullptr ? 1 : 0;
  return CreateGraphWithImage(image.width, image.height, textureAllowed, alphaChannel, paletteSource);
}
