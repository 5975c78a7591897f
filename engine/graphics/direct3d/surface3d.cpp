/*
 * Splits graphs into pieces, each a rectangle of the graph with its place in an image record's
 * texture, and moves pixels into those textures. CreateTextureGraph lays out the pieces and gives
 * each its own image, while DeriveSubGraph3D makes pieces that share the parent's images by
 * reference. The pieces live in one handle table, which the restore, release and recreate passes
 * walk slot by slot, and graphs hold nothing but the handles. Uploads go from graph to piece to
 * locked texture, with a temporary texture as the way round a failed lock. Functions that create,
 * restore or fill textures return -1 while there is no Direct3D object.
 */
#include "engine/graphics/direct3d/surface3d.h"

#include "engine/core/library/heap.h"
#include "engine/core/library/library_handle.h"
#include "engine/core/library/library_start.h"
#include "engine/core/library/log.h"
#include "engine/graphics/direct3d/device3d.h"
#include "engine/graphics/display/screen_device.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/graphics_texts.h"
#include "engine/graphics/images/image_record.h"
#include "engine/graphics/surfaces/pixel_convert.h"
#include "engine/graphics/surfaces/surface_store.h"
#include "platform/zeroed_bytes.h"

#include <algorithm>
#include <vector>

namespace {

// The table is a function static, so it is built at the first call and does not depend on the
// start-up order of other globals.
LibraryHandleTable<Surface3DRecord>& Pieces() {
  static LibraryHandleTable<Surface3DRecord> table(kHandleTypeTexture3D, kSurface3DTableSize);
  return table;
}

bool HasDevice() { return Direct3DState.object != nullptr; }

// Corners run top left, top right, bottom left, bottom right, in graph pixels. Texture coordinates
// are divided by the whole image's size, not by the used part: 300 used pixels of a 512 wide
// texture end at u = 300 / 512, about 0.586. An image size of 0 counts as 1 to keep the division
// defined.
void SetCorners(Surface3DRecord* piece, const ImageRecord& image) {
  const float iw = image.width > 0 ? static_cast<float>(image.width) : 1.0f;
  const float ih = image.height > 0 ? static_cast<float>(image.height) : 1.0f;
  for (int corner = 0; corner < 4; ++corner) {
    const bool right = corner == 1 || corner == 3;
    const bool bottom = corner >= 2;
    TextureVertex& v = piece->corners[corner];
    v.x = static_cast<float>(piece->x + (right ? piece->usedWidth : 0));
    v.y = static_cast<float>(piece->y + (bottom ? piece->usedHeight : 0));
    v.z = 0.0f;
    v.rhw = 1.0f;
    v.diffuse = 0xFFFFFFFFu;
    v.u = piece->textureX / iw + (right ? piece->usedWidth / iw : 0.0f);
    v.v = piece->textureY / ih + (bottom ? piece->usedHeight / ih : 0.0f);
  }
}

// Deletes the graph's pieces made so far and forgets them.
void DropPieces(GraphRecord* graph, int count) {
  // A handle that no longer finds a piece is passed over, since the result of the deletion is not
  // looked at.
  for (int i = 0; i < count && i < kMaxGraphPieces; ++i) DeleteSurface3D(graph->pieces[i]);
  graph->pieceCount = 0;
}

}  // namespace

// With share set, the new piece takes a reference on that piece's image, and textureWidth,
// textureHeight and format go unused; without it a new image is allocated. The slot is merely
// looked up at first and occupied at the very end, so a failure on the way leaves the table as it
// was.
int AddSurface3DData(int textureWidth, int textureHeight, int x, int y, int usedWidth, int usedHeight, int sourceX,
                     int sourceY, int graph, const Surface3DRecord* share, int textureX, int textureY,
                     const GraphFormatBytes& format) {
  auto& table = Pieces();
  if (!HasDevice()) return WriteLogText(kMsgNo3DEngine);
  const int slot = table.FindFreeSlot();
  if (slot < 0) return WriteLogText(kMsgSurface3DTableFull);
  auto* piece = static_cast<Surface3DRecord*>(AllocZeroedMemory(sizeof(Surface3DRecord), __FILE__, __LINE__));
  if (piece == nullptr) return WriteLogText(kMsgSurface3DNoMemory);
  int image;
  if (share != nullptr) {
    image = AddImageRecordReference(share->image) < 0 ? -1 : share->image;
    // Offsets are relative to the shared piece, so they add up over nested sub-graphs: a part at
    // 10 inside a part at 100 lands at texture position 110.
    textureX += share->textureX;
    textureY += share->textureY;
    sourceX += share->sourceX;
    sourceY += share->sourceY;
  } else {
    image = AllocImageRecord(1, textureWidth, textureHeight, GraphicsState.transparentColor, format);
  }
  const ImageRecord* record = LookupImageRecord(image);
  // A failed reference or allocation shows up here as a handle without a record; the piece is not
  // in the table yet and is simply freed.
  if (record == nullptr) {
    FreeMemory(piece);
    return -1;
  }
  piece->x = static_cast<uint16_t>(x);
  piece->y = static_cast<uint16_t>(y);
  piece->textureX = static_cast<uint16_t>(textureX);
  piece->textureY = static_cast<uint16_t>(textureY);
  piece->sourceX = static_cast<int16_t>(sourceX);
  piece->sourceY = static_cast<int16_t>(sourceY);
  piece->usedWidth = static_cast<int16_t>(usedWidth);
  piece->usedHeight = static_cast<int16_t>(usedHeight);
  piece->graph = graph;
  piece->image = image;
  SetCorners(piece, *record);
  return table.Occupy(slot, piece, &piece->check);
}

Surface3DRecord* LookupSurface3D(int handle) { return Pieces().Find(handle); }

// Deletes one piece and gives back its image reference; the image itself goes when the count
// reaches 0, so pieces sharing it keep their texture. The lost flag is reached through the piece
// and must be set before the memory is freed.
int DeleteSurface3D(int handle) {
  Surface3DRecord* piece = Pieces().Find(handle);
  if (piece == nullptr) return -1;
  if (ReleaseImageRecord(piece->image) == 0) FreeImageRecord(piece->image);
  Pieces().Vacate(LibraryHandleSlot(handle));
  if (piece->lostFlag != nullptr) *piece->lostFlag = 1;
  FreeMemory(piece);
  return 0;
}

int CountSurfaces3D() { return Pieces().Count(); }

void DeleteAllSurfaces3D() {
  auto& table = Pieces();
  // The table yields records, so the handle is rebuilt from the check value and the slot. The
  // upper bound is read once, before the deletions change the table.
  for (int slot = table.HighWater() - 1; slot >= 0; --slot) {
    const Surface3DRecord* piece = table.At(slot);
    if (piece != nullptr) DeleteSurface3D(MakeLibraryHandle(kHandleTypeTexture3D, piece->check, slot));
  }
}

// One image that fails to restore does not stop the others, as the results are or-ed together; a
// dead handle ends the walk at once.
int RestoreGraphTextures3D(const GraphRecord* graph) {
  if (!HasDevice()) return -1;
  int result = 0;
  for (int i = 0; i < graph->pieceCount && i < kMaxGraphPieces; ++i) {
    const Surface3DRecord* piece = Pieces().Find(graph->pieces[i]);
    if (piece == nullptr) return -1;
    result |= RestoreImageSurface(piece->image);
  }
  return result;
}

// Single failures are not reported: the result is 0 whenever there is a Direct3D object.
int RestoreAllTextures3D() {
  if (!HasDevice()) return -1;
  auto& table = Pieces();
  for (int slot = 0; slot < table.HighWater(); ++slot) {
    if (const Surface3DRecord* piece = table.At(slot)) RestoreImageSurface(piece->image);
  }
  return 0;
}

// The pieces, their handles and their image records stay in the table, which is what lets
// RecreateAllTextureSurfaces3D find them again and graphs keep their handles.
int ReleaseAllTextureSurfaces3D() {
  auto& table = Pieces();
  for (int slot = 0; slot < table.HighWater(); ++slot) {
    if (const Surface3DRecord* piece = table.At(slot)) ReleaseImageSurfaces(piece->image);
  }
  return 0;
}

int RecreateAllTextureSurfaces3D() {
  auto& table = Pieces();
  int result = 0;
  for (int slot = 0; slot < table.HighWater(); ++slot) {
    const Surface3DRecord* piece = table.At(slot);
    if (piece == nullptr) continue;
    // A failure is remembered but the walk goes on, so the remaining images still get their
    // surfaces. The colour key is set again because it belongs to the surface, which is new here.
    if (CreateImageSurfaces(piece->image) != 0) result = -1;
    SetImageColorKey(piece->image);
  }
  return result;
}

// Cuts one axis of a graph into texture sizes and returns their number; sizes may be null to count
// first. Heights are measured against the screen width too. With a 640 wide screen and textures up
// to 2048, a length of 300 gives one texture of 512, and 640 gives 512 + 128.
int ComputeTexturePieceSizes(int length, int* sizes, int singleTexture) {
  const int m = std::max(1, Direct3DState.minTextureSize);
  const int M = Direct3DState.maxTextureSize > 0 ? std::max(m, Direct3DState.maxTextureSize) : 2048;
  int screenWidth;
  QueryScreenSize(&screenWidth, nullptr);
  const int d = std::max(m, 32);
  auto put = [&](int i, int size) {
    if (sizes != nullptr) sizes[i] = size;
  };
  // Short lengths start at d and are halved while they still fit and stay above the device's
  // minimum: with a minimum of 1, a length of 10 goes from 32 to 16 and stops, as 8 would be too
  // small.
  if (d >= length) {
    int c = d;
    while (m < c && c / 2 >= length) c /= 2;
    put(0, c);
    return 1;
  }
  // Unless a single texture is wanted, pieces are limited to the first power of two that holds the
  // screen width, 1024 for 640. A screen wider than the device's largest texture leaves the limit
  // at that largest size.
  int cap = M;
  if (!singleTexture && screenWidth <= M) {
    cap = 8;
    while (cap < screenWidth) cap *= 2;
  }
  // Leaves c at the largest halving of cap that does not exceed the length, or at cap itself for
  // longer ones.
  int c = cap;
  while (c > length) {
    c /= 2;
    if (c <= d) break;
  }
  // One texture, rounded up, is taken when the doubled size is allowed and the length is below the
  // screen width. From the screen width on, the length is split to waste less texture memory,
  // unless a single texture was asked for.
  if (2 * c <= cap && (singleTexture || length < screenWidth)) {
    put(0, c < length ? 2 * c : c);
    return 1;
  }
  int count = 0;
  int last = 0, beforeLast = 0;
  for (int rest = length;;) {
    int size = c;
    rest -= c;
    // A remainder above three quarters of c is taken in by doubling this piece: a length of 1000
    // with c = 512 leaves 488, more than 384, so one piece of 1024 covers it all.
    if (rest > 0 && rest > 3 * c / 4 && c < cap) {
      size = 2 * c;
      rest = 0;
    }
    put(count, size);
    beforeLast = last;
    last = size;
    ++count;
    if (rest <= 0) break;
    while (c > d && rest < c) c /= 2;
  }
  // Two equal pieces at the end become one of double size. A length of 692 with cap 1024 and d =
  // 32 first gives 512, 128, 32, 32 and ends as 512, 128, 64.
  if (count >= 2 && beforeLast == last && 2 * last <= cap) {
    put(count - 2, 2 * last);
    --count;
  }
  return count;
}

// Marks the corners on or above the diagonal from the graph's bottom left to its top right. A
// single piece filling the graph gets 1, 1, 1, 0. It reads the corner positions, so the piece must
// have been made by AddSurface3DData first.
void SetTextureCornerFlags(Surface3DRecord* piece, int width, int height) {
  const float w = static_cast<float>(width > 0 ? width : 1);
  const float h = static_cast<float>(height);
  for (int corner = 0; corner < 4; ++corner) {
    const float x = piece->corners[corner].x, y = piece->corners[corner].y;
    piece->cornerFlags[corner] = y <= h - x * (h / w) ? 1 : 0;
  }
}

namespace {

// The full texture size of a piece and its place in the graph; the size may reach past the graph's
// edge.
struct PieceLayout {
  int width, height, x, y;
};

// The graph's pieces in row-major order; a square-only device gets every
// oblong piece cut to its shorter side, the rest of it covered by further
// squares at the end of the list (those past the graph's edge left out).
// The number of pieces, which may exceed kMaxGraphPieces.
int LayOutPieces(const GraphRecord& graph, std::vector<PieceLayout>* pieces) {
  // A drawable graph is one render target and a blend draw reads only the
  // blend graph's first piece: both take textures up to the device's largest,
  // not the screen-sized ones.
  const int single = graph.format.drawValid || graph.blendImageOption != 0 ? 1 : 0;
  const int columns = ComputeTexturePieceSizes(graph.width, nullptr, single);
  const int rows = ComputeTexturePieceSizes(graph.height, nullptr, single);
  // The list stays empty in this case; CreateTextureGraph just compares the number with the limit.
  if (static_cast<int64_t>(columns) * rows > kMaxGraphPieces) return columns * rows;
  int widths[kMaxGraphPieces], heights[kMaxGraphPieces];
  ComputeTexturePieceSizes(graph.width, widths, single);
  ComputeTexturePieceSizes(graph.height, heights, single);
  for (int row = 0, y = 0; row < rows; y += heights[row], ++row) {
    for (int column = 0, x = 0; column < columns; x += widths[column], ++column) {
      pieces->push_back({widths[column], heights[row], x, y});
    }
  }
  if (!Direct3DState.squareOnly) return static_cast<int>(pieces->size());
  // The count is fixed before the split, so squares appended below are not visited again.
  const size_t laidOut = pieces->size();
  for (size_t i = 0; i < laidOut; ++i) {
    PieceLayout& p = (*pieces)[i];
    const int side = std::min(p.width, p.height);
    if (side <= 0 || p.width == p.height) continue;
    // A copy, because push_back can move the vector's storage and leave p dangling; p is not used
    // once the loop below starts. For a graph of 300 x 100, a 512 x 128 piece becomes squares at x
    // = 0, 128 and 256, and the one at 384 is left out.
    const PieceLayout whole = p;
    p.width = p.height = side;
    const bool wide = whole.width > whole.height;
    for (int step = side; step < (wide ? whole.width : whole.height); step += side) {
      const int x = whole.x + (wide ? step : 0), y = whole.y + (wide ? 0 : step);
      if (x < graph.width && y < graph.height) pieces->push_back({side, side, x, y});
    }
  }
  return static_cast<int>(pieces->size());
}

}  // namespace

int CreateTextureGraph(GraphRecord* graph) {
  if (!HasDevice()) return -1;
  std::vector<PieceLayout> pieces;
  // Counted after the square split, which may add pieces: a graph holds no
  // more than kMaxGraphPieces handles.
  if (LayOutPieces(*graph, &pieces) > kMaxGraphPieces) return WriteLogFormat(kMsgTooManyPieces, kMaxGraphPieces);
  graph->pieceCount = 0;
  for (const PieceLayout& p : pieces) {
    // The used size is cut at the graph's edge: a 128 wide square at x = 256 of a 300 wide graph
    // uses 44 columns.
    const int handle = AddSurface3DData(p.width, p.height, p.x, p.y, std::min(p.width, graph->width - p.x),
                                        std::min(p.height, graph->height - p.y), p.x, p.y, graph->handle, nullptr, 0, 0,
                                        graph->format);
    if (handle < 0) return -1;  // the pieces made so far stay with the graph
    // The count grows only after a piece exists, so the handles below pieceCount are ones that
    // were really made.
    graph->pieces[graph->pieceCount++] = handle;
    SetTextureCornerFlags(LookupSurface3D(handle), graph->width, graph->height);
  }
  return 0;
}

// Builds a graph that is a window onto the parent: no pixels are copied, and drawing into one
// shows in the other. On failure the pieces made so far are dropped. A rectangle that meets none
// of several pieces gives a graph without pieces and still returns 0.
int DeriveSubGraph3D(GraphRecord* graph, int x, int y, int width, int height, const GraphRecord* parent) {
  graph->pieceCount = 0;
  const GraphFormatBytes none{};
  for (int i = 0; i < parent->pieceCount && i < kMaxGraphPieces; ++i) {
    const Surface3DRecord* p = LookupSurface3D(parent->pieces[i]);
    if (p == nullptr) {
      DropPieces(graph, graph->pieceCount);
      return -1;
    }
    int handle;
    // A parent of one piece is not clipped: the rectangle is taken as given, so it is up to the
    // caller to keep it inside the parent.
    if (parent->pieceCount == 1) {
      handle = AddSurface3DData(0, 0, 0, 0, width, height, x, y, graph->handle, p, x, y, none);
    } else {
      const int pw = p->usedWidth, ph = p->usedHeight;
      // Edges are half open, so a piece that merely touches the rectangle is skipped.
      if (p->x >= x + width || p->x + pw <= x || p->y >= y + height || p->y + ph <= y) continue;
      int offsetX, newX, sourceX, partWidth;
      // A piece starting left of the rectangle is entered partway; otherwise it is shifted right
      // in the new graph. With pieces of 512 and 128, x = 500 and width = 40 give 12 columns from
      // offset 500 placed at 0, then 28 columns from offset 0 placed at 12. The rows below work
      // alike.
      if (p->x < x) {
        offsetX = x - p->x, newX = 0, sourceX = x, partWidth = std::min(width, p->x + pw - x);
      } else {
        offsetX = 0, newX = p->x - x, sourceX = p->x, partWidth = std::min(pw, x + width - p->x);
      }
      int offsetY, newY, sourceY, partHeight;
      if (p->y < y) {
        offsetY = y - p->y, newY = 0, sourceY = y, partHeight = std::min(height, p->y + ph - y);
      } else {
        offsetY = 0, newY = p->y - y, sourceY = p->y, partHeight = std::min(ph, y + height - p->y);
      }
      // The shared piece's own source position is added again when sharing.
      handle = AddSurface3DData(0, 0, newX, newY, partWidth, partHeight, sourceX - p->sourceX, sourceY - p->sourceY,
                                graph->handle, p, offsetX, offsetY, none);
    }
    if (handle < 0) {
      DropPieces(graph, graph->pieceCount);
      return -1;
    }
    graph->pieces[graph->pieceCount++] = handle;
    SetTextureCornerFlags(LookupSurface3D(handle), width, height);
  }
  return 0;
}

int DeleteGraphTextures3D(GraphRecord* graph) {
  if (!HasDevice()) return -1;
  DropPieces(graph, graph->pieceCount);
  return 0;
}

namespace {

// Writes the source rectangle at pixels (its first pixel) in the texture's
// format; an image without alpha gives its transparent colour alpha 0.
int ConvertIntoTexture(uint8_t* pixels, int pitch, const ColorFormat& format, const ImageRecord& store,
                       const GraphImage& image, const GraphImage* alpha, const IntRect& rect, int alphaFromColour) {
  // The colour key becomes alpha only when the texture has alpha bits to hold it and neither a
  // separate alpha image nor the source's own alpha supplies a value.
  const int transparentToAlpha = format.alphaMask != 0 && alpha == nullptr && image.format.alphaMask == 0;
  return ConvertPixelRect(pixels, pitch, format, image.pixels, image.pitch, image.format,
                          alpha ? alpha->pixels : nullptr, alpha ? alpha->pitch : 0, alpha ? &alpha->format : nullptr,
                          0, 0, rect, 0, transparentToAlpha, static_cast<uint32_t>(store.colorKey), 0, 0,
                          alphaFromColour, 0);
}

// A texture that cannot be locked (it was lost) takes the pixels through a
// system-memory texture of its size: they are written there at the
// destination, the texture is restored and the device loads the rectangle
// into it. Neither step may fail without ending the program.
int UploadThroughTemporaryTexture(const ImageRecord& store, const GraphImage& image, const GraphImage* alpha,
                                  const IntRect& rect, int destX, int destY, int alphaFromColour) {
  DDSURFACEDESC2 desc =
      DescribeSystemMemoryTexture(store.width, store.height, GetTexturePixelFormat(store.colorFormatIndex));
  OwnedRef<IDirectDrawSurface7> temporary;
  DDSURFACEDESC2 locked{};
  if (CreateOffscreenSurface(&desc, temporary.Receive()) != DD_OK ||
      temporary->Lock(nullptr, &locked, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr) != DD_OK) {
    EndWithError(kMsgTemporaryTextureFailed);
  }
  const ColorFormat& format = store.surface->format;
  // The whole surface is locked, so the pointer is moved to the destination by hand, whereas
  // LockImage is given the rectangle.
  uint8_t* at = static_cast<uint8_t*>(locked.lpSurface) + destY * locked.lPitch + destX * format.bytesPerPixel;
  const int result = ConvertIntoTexture(at, locked.lPitch, format, store, image, alpha, rect, alphaFromColour);
  temporary->Unlock(nullptr);
  IDirectDrawSurface7* texture = store.surface->surface.Get();
  texture->Restore();
  POINT point{destX, destY};
  // Source and destination rectangles coincide, as the pixels were written at their final
  // position. The temporary must be unlocked before the device can load from it.
  RECT area{destX, destY, destX + (rect.right - rect.left), destY + (rect.bottom - rect.top)};
  IDirect3DDevice7* device = GetCurrentDevice3D();
  if (device == nullptr || device->Load(texture, &point, temporary.Get(), &area, 0) != DD_OK) {
    EndWithError(kMsgTextureLoadFailed);
  }
  return result;
}

}  // namespace

int UploadImageToTexture(const GraphImage& image, const GraphImage* alpha, const IntRect& rect, int destX, int destY,
                         int handle, int alphaFromColour) {
  if (!HasDevice()) return -1;
  FlushCurrentVertexBatch();  // queued draws may still read the texture
  const Surface3DRecord* piece = LookupSurface3D(handle);
  const ImageRecord* store = piece ? LookupImageRecord(piece->image) : nullptr;
  if (store == nullptr || store->surface == nullptr) return -1;
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  // Empty rectangles pass; negative sizes and anything reaching outside the source image do not.
  if (rect.left < 0 || rect.top < 0 || width < 0 || height < 0 || rect.right > image.width ||
      rect.bottom > image.height) {
    return -1;
  }
  const IntRect lockRect = {destX, destY, destX + width, destY + height};
  // The limit is the texture's full size, not the piece's used part.
  if (lockRect.right > store->width || lockRect.bottom > store->height || destX < 0 || destY < 0) return -1;
  int pitch;
  uint8_t* pixels;
  const ColorFormat* format;
  int result;
  if (LockImage(piece->image, &pitch, &pixels, 1, &lockRect, &format) != -1) {
    // The rows are written whole but for the pitch's tail.
    if (height > 0 && pitch > 0) {
      // The last row counts with its pixels alone: 4 rows of 100 two-byte pixels at a pitch of
      // 1024 make 3 x 1024 + 200 = 3272 bytes.
      MapInForWriting(pixels,
                      static_cast<size_t>(height - 1) * pitch + static_cast<size_t>(width) * format->bytesPerPixel);
    }
    result = ConvertIntoTexture(pixels, pitch, *format, *store, image, alpha, rect, alphaFromColour);
    UnlockImage(piece->image, &lockRect);
  } else {
    result = UploadThroughTemporaryTexture(*store, image, alpha, rect, destX, destY, alphaFromColour);
  }
  SetImageColorKey(piece->image);
  // A negative conversion result counts as a failure only when there were pixels to convert.
  return result < 0 && width > 0 && height > 0 ? -1 : 0;
}

// Fills every piece's whole used area, with the graph's top left taken from (x, y) of the image.
// The image must cover each piece: one at 512 using 128 columns with x = 10 needs 650 columns, or
// the call returns -1 with earlier pieces already written.
int UploadImageToGraphTextures(const GraphImage& image, const GraphImage* alpha, int x, int y, GraphRecord* graph) {
  for (int i = 0; i < graph->pieceCount && i < kMaxGraphPieces; ++i) {
    const Surface3DRecord* piece = LookupSurface3D(graph->pieces[i]);
    if (piece == nullptr) return -1;
    const IntRect rect = {x + piece->x, y + piece->y, x + piece->x + piece->usedWidth,
                          y + piece->y + piece->usedHeight};
    // A blend graph's level is read from the texture's alpha: it is made
    // from the colour.
    if (UploadImageToTexture(image, alpha, rect, piece->textureX, piece->textureY, graph->pieces[i],
                             graph->blendImageOption) != 0) {
      return -1;
    }
  }
  return 0;
}

int UploadImageRectToGraph3D(const GraphImage& image, const GraphImage* alpha, const IntRect& rect, int destX,
                             int destY, GraphRecord* graph) {
  for (int i = 0; i < graph->pieceCount && i < kMaxGraphPieces; ++i) {
    const Surface3DRecord* piece = LookupSurface3D(graph->pieces[i]);
    if (piece == nullptr) return -1;
    IntRect part;
    int insideX, insideY;
    // A piece the transfer does not touch is skipped, which is not an error. Otherwise part is the
    // source rectangle for this piece and insideX, insideY its start within the piece, added to
    // the piece's position in the texture.
    if (!ClipTransferToPiece(rect, destX, destY, piece->x, piece->y, piece->usedWidth, piece->usedHeight, &part,
                             &insideX, &insideY)) {
      continue;
    }
    if (UploadImageToTexture(image, alpha, part, piece->textureX + insideX, piece->textureY + insideY, graph->pieces[i],
                             graph->blendImageOption) != 0) {
      return -1;
    }
  }
  return 0;
}
