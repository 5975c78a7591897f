/*
 * Keeps 2D pieces in a handle table, each a rectangle at (imageX, imageY) of a reference-counted
 * image record that several pieces can share. Graphs hold the handles of their pieces, and an
 * image is freed when its last reference goes. Pixel transfers pass from graph to piece to image,
 * adding the offsets of each level, and end in GDI, a software image or a locked DirectDraw
 * surface. The image surfaces can be released, recreated or restored while the pieces and their
 * handles stay. Choosing a draw target resolves a screen or graph into the shared DrawTargetState.
 */
#include "engine/graphics/surfaces/surface2d.h"

#include "engine/core/library/heap.h"
#include "engine/core/library/library_handle.h"
#include "engine/core/library/log.h"
#include "engine/graphics/direct3d/surface3d.h"
#include "engine/graphics/display/display_device.h"
#include "engine/graphics/display/screen_device.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/graphics_texts.h"
#include "engine/graphics/images/image_record.h"
#include "engine/graphics/surfaces/pixel_convert.h"

#include <algorithm>

// The soft and depth images are pointed to inside ScreenDevice or an image record, not copied, so
// this state is valid only as long as they stay in place.
DrawTargetStateRecord DrawTargetState{};

namespace {

LibraryHandleTable<Surface2DRecord>& Pieces() { return Surface2DTable(); }

// The DirectDraw object is required only when DirectDraw is in use; software-only running passes
// at once.
bool HasDevice() { return !IsDirectDrawUsed() || ScreenDevice.objectCreated; }

int SurfaceInVideoMemory(IDirectDrawSurface7* surface) {
  return SurfaceMemoryKind(surface) == MemoryKind::Video ? 1 : 0;
}

// An index that no pixel of the palette image uses (0 when all are used),
// so that no visible pixel turns transparent.
uint32_t UnusedPaletteIndex(const MEMIMG& image) {
  bool used[256] = {};
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* row = image.pixels + static_cast<ptrdiff_t>(y) * image.pitch;
    for (int x = 0; x < image.width; ++x) used[row[x]] = true;
  }
  for (int i = 0; i < 256; ++i)
    if (!used[i]) return static_cast<uint32_t>(i);
  return 0;
}

// A palette image's transparent index: the first entry equal to the draw
// state's transparent colour packed for the image's format, else an index
// no pixel uses.
uint32_t TransparentIndex(const MEMIMG& image) {
  const uint32_t key = GraphicsState.transparentColor;
  const uint32_t packed = PackColor(*image.format, key >> 16 & 0xFF, key >> 8 & 0xFF, key & 0xFF, 255);
  // When several entries hold the same colour, the lowest index is returned.
  for (int i = 0; i < 256; ++i) {
    if (image.pixelType == 0) {
      // Entries of this pixel type are two bytes, low byte first: 0x1F, 0xF8 reads as 0xF81F.
      const uint16_t entry = static_cast<uint16_t>(image.palette[i * 2] | image.palette[i * 2 + 1] << 8);
      if (entry == (packed & 0xFFFF)) return static_cast<uint32_t>(i);
    } else {
      const uint8_t* e = image.palette + i * 4;
      // The fourth byte is left out, and the packed key is masked to 24 bits to match, so alpha
      // bits cannot spoil the comparison.
      const uint32_t entry = uint32_t{e[0]} | uint32_t{e[1]} << 8 | uint32_t{e[2]} << 16;
      if (entry == (packed & 0xFFFFFF)) return static_cast<uint32_t>(i);
    }
  }
  return UnusedPaletteIndex(image);
}

}  // namespace

// With a source the new piece shares that piece's image and imageX, imageY count from the source's
// own corner; without one it gets a new image of the given size. The result is the piece's handle.
int AddSurface2D(int width, int height, int x, int y, int owner, const Surface2DRecord* source, int imageX, int imageY,
                 const GraphFormatBytes& options) {
  auto& table = Pieces();
  if (!HasDevice()) return WriteLogText(kMsgLibraryNotStarted);
  // The slot is only filled by Occupy at the end, so a failure in between has nothing to undo in
  // the table.
  const int slot = table.FindFreeSlot();
  if (slot < 0) return WriteLogText(kMsgSurface2DTableFull);
  // The record keeps these values in 16 bits, where 0x10000 would wrap to 0.
  if (width < 0 || height < 0 || width > 0xFFFF || height > 0xFFFF || x < 0 || y < 0 || x > 0xFFFF || y > 0xFFFF) {
    return -1;
  }
  // Zeroed memory leaves lostFlag null, so freeing a piece without a registered flag writes
  // nowhere.
  auto* piece = static_cast<Surface2DRecord*>(AllocZeroedMemory(sizeof(Surface2DRecord), __FILE__, __LINE__));
  int image = -1;
  if (piece != nullptr) {
    if (source != nullptr) {
      // image stays -1 when no reference was taken, which keeps the cleanup below from releasing
      // one that belongs to another piece.
      image = AddImageRecordReference(source->image) < 0 ? -1 : source->image;
      // Offsets add up through derived pieces: 8 inside a source that starts at 32 becomes 40.
      imageX += source->imageX;
      imageY += source->imageY;
    } else {
      image = AllocImageRecord(1, width, height, GraphicsState.transparentColor, options);
    }
  }
  // The image offsets are checked only here because adding the source's offsets can push them past
  // 16 bits.
  if (piece == nullptr || image < 0 || imageX < 0 || imageY < 0 || imageX > 0xFFFF || imageY > 0xFFFF) {
    // Gives back the reference just taken. A shared image still has the source's reference and
    // survives; a new one drops to 0 and is freed.
    if (image >= 0 && ReleaseImageRecord(image) == 0) FreeImageRecord(image);
    if (piece != nullptr) FreeMemory(piece);
    return WriteLogText(kMsgSurface2DNoMemory);
  }
  piece->x = static_cast<uint16_t>(x);
  piece->y = static_cast<uint16_t>(y);
  piece->imageX = static_cast<uint16_t>(imageX);
  piece->imageY = static_cast<uint16_t>(imageY);
  piece->width = static_cast<uint16_t>(width);
  piece->height = static_cast<uint16_t>(height);
  piece->owner = owner;
  piece->image = image;
  return table.Occupy(slot, piece, &piece->check);
}

// The pointer is kept, so the flag must outlive the piece or be unregistered with null. It is set
// to 0 now and to 1 when the piece is freed. An unknown handle is ignored.
int SetSurface2DLostFlagPointer(int handle, int32_t* flag) {
  Surface2DRecord* piece = Pieces().Find(handle);
  if (piece == nullptr) return 0;
  piece->lostFlag = flag;
  if (flag != nullptr) *flag = 0;
  return 0;
}

// One piece covers the whole graph from (0, 0). On failure the graph's piece list is left
// unchanged.
int CreateSurface2DForGraph(GraphRecord* graph) {
  const int handle = AddSurface2D(graph->width, graph->height, 0, 0, graph->handle, nullptr, 0, 0, graph->format);
  if (handle < 0) return -1;
  graph->pieces[0] = handle;
  graph->pieceCount = 1;
  return 0;
}

// Both graphs then use the same pixels, so a change through one shows in the other. Only the
// source's first piece is considered. Either graph may be freed first, as each piece holds its own
// reference to the image.
int DeriveSurface2DForGraph(GraphRecord* graph, int imageX, int imageY, int width, int height,
                            const GraphRecord* source) {
  const Surface2DRecord* sourcePiece = Pieces().Find(source->pieces[0]);
  if (sourcePiece == nullptr) return -1;
  const int handle = AddSurface2D(width, height, 0, 0, graph->handle, sourcePiece, imageX, imageY, graph->format);
  if (handle < 0) return -1;
  graph->pieces[0] = handle;
  graph->pieceCount = 1;
  return 0;
}

// A handle that no longer finds a piece counts as done and returns 0.
int FreeSurface2D(int handle) {
  Surface2DRecord* piece = Pieces().Find(handle);
  if (piece == nullptr) return 0;
  if (ReleaseImageRecord(piece->image) == 0) FreeImageRecord(piece->image);
  // Whoever registered the flag makes a new piece when it needs one.
  if (piece->lostFlag != nullptr) *piece->lostFlag = 1;
  // The slot is emptied before the memory goes, so the table does not point at a freed record.
  Pieces().Vacate(LibraryHandleSlot(handle));
  FreeMemory(piece);
  return 0;
}

int FreeAllSurfaces2D() {
  if (!HasDevice()) return -1;
  auto& table = Pieces();
  // The upper bound is read once and the walk goes downwards, so vacating slots on the way cannot
  // make it miss any.
  for (int slot = table.HighWater() - 1; slot >= 0; --slot) {
    const Surface2DRecord* piece = table.At(slot);
    // The handle is rebuilt from the record's check value and its slot, so that freeing takes the
    // same path as for a single piece.
    if (piece != nullptr) FreeSurface2D(MakeLibraryHandle(kHandleTypeSurface2D, piece->check, slot));
  }
  return 0;
}

// The graph's piece list is not cleared; its handles simply stop finding pieces.
int FreeGraphSurfaces2D(GraphRecord* graph) {
  if (!HasDevice()) return -1;
  int result = 0;
  for (int i = 0; i < graph->pieceCount && i < kMaxGraphPieces; ++i) result |= FreeSurface2D(graph->pieces[i]);
  return result;
}

int CountSurfaces2D() { return Pieces().Count(); }

namespace {

// Runs f(image handle) for the image of every live piece; an image shared
// by several pieces comes once per piece.
template <typename F>
void ForEachPieceImage(F&& f) {
  auto& table = Pieces();
  for (int slot = 0; slot < table.HighWater(); ++slot) {
    const Surface2DRecord* piece = table.At(slot);
    if (piece != nullptr) f(piece->image);
  }
}

}  // namespace

// A dead piece ends the loop with -1, while a failed restore is only merged into the result and
// the remaining pieces still get their turn.
int RestoreGraphSurfaces2D(const GraphRecord* graph) {
  if (!HasDevice()) return -1;
  int result = 0;
  for (int i = 0; i < graph->pieceCount && i < kMaxGraphPieces; ++i) {
    const Surface2DRecord* piece = Pieces().Find(graph->pieces[i]);
    if (piece == nullptr) return -1;
    result |= RestoreImageSurface(piece->image);
  }
  return result;
}

int RestoreAllSurfaces2D() {
  if (!HasDevice()) return -1;
  // The screens' own surfaces come first; their outcome does not enter the result.
  RestoreMainSurfaces();
  int result = 0;
  ForEachPieceImage([&](int image) { result |= RestoreImageSurface(image); });
  return result;
}

void ReleaseAllSurface2DPixels() {
  ForEachPieceImage([](int image) { ReleaseImageSurfaces(image); });
}

void RecreateAllSurface2DPixels() {
  ForEachPieceImage([](int image) {
    CreateImageSurfaces(image);
    // The colour key belongs to the DirectDraw surface, so it is set again once the new surface
    // exists.
    SetImageColorKey(image);
  });
}

// destX and destY are positions in the whole image record, so callers add the piece's imageX and
// imageY first. alphaAsColour takes effect only on the locked-surface path.
int TransferImageToSurface2DRect(const GraphImage& image, const GraphImage* alpha, const IntRect& rect, int destX,
                                 int destY, int handle, int alphaAsColour) {
  if (!HasDevice()) return -1;
  // Reports success without copying anything, so callers do not take the inactive state for a
  // failed transfer.
  if (GraphicsState.inactive) return 0;
  const Surface2DRecord* piece = Pieces().Find(handle);
  ImageRecord* store = piece ? LookupImageRecord(piece->image) : nullptr;
  if (store == nullptr) return -1;
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  // ConvertPixelRect does not clip, so rectangles outside either image must be turned away here.
  // Writing 8 pixels at 60 into a store 64 wide would end at 68 and returns -1.
  if (rect.left < 0 || rect.top < 0 || width < 0 || height < 0 || rect.right > image.width ||
      rect.bottom > image.height || destX < 0 || destY < 0 || destX + width > store->width ||
      destY + height > store->height) {
    return -1;
  }
  // On an 8-bit display GDI does the copy. The alpha image is not passed on, and this path returns
  // before the key is set below.
  if (GetScreenColorFormatRecord().bitDepth == 8 && store->surface != nullptr) {
    return TransferImageThroughGdi(image, rect, destX, destY, piece->image);
  }
  if (store->softwareImage) {
    MEMIMG& soft = store->softImage;
    if (TransferImageToMemImg(image, alpha, &soft, rect.left, rect.top, width, height, destX, destY, 1) < 0) {
      return -1;
    }
    if (soft.paletteFlag) {
      // Searched again after each transfer, because newly written pixels may use the index that
      // was free before.
      soft.transparentColor = TransparentIndex(soft);
      // The run table was built before the key was known.
      if (soft.runTableValid) BuildMemImgRunTable(&soft);
    }
    SetImageColorKey(piece->image);
    return 0;
  }
  if (store->surface == nullptr) return -1;
  IDirectDrawSurface7* surface = store->surface->surface.Get();
  // Lock with a rectangle returns a pointer to that rectangle's first pixel, which is why the
  // conversion below writes to (0, 0) rather than (destX, destY).
  RECT lockRect{destX, destY, destX + width, destY + height};
  DDSURFACEDESC2 desc{};
  if (surface->Lock(&lockRect, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr) != DD_OK)
    return WriteLogText(kMsgSurface2DLockFailed);
  const int result =
      ConvertPixelRect(static_cast<uint8_t*>(desc.lpSurface), desc.lPitch, store->surface->format, image.pixels,
                       image.pitch, image.format, alpha ? alpha->pixels : nullptr, alpha ? alpha->pitch : 0,
                       alpha ? &alpha->format : nullptr, 0, 0, rect, 0, 0, 0, 0, 0, alphaAsColour, 0);
  // Runs before the result is looked at, so a failed conversion does not leave the surface locked.
  // DirectDraw expects the same rectangle that was locked.
  surface->Unlock(&lockRect);
  SetImageColorKey(piece->image);
  // An 8-bit copy returns its highest palette index, so a positive result is success too.
  return result < 0 ? -1 : 0;
}

// (x, y) is the image position that lands on the graph's corner. With x = 10, a piece at 256 that
// is 64 wide reads columns 266 to 329. The image must cover every piece; one that reaches outside
// stops the loop with -1, after earlier pieces were already written.
int TransferImageToGraph2D(const GraphImage& image, const GraphImage* alpha, int x, int y, GraphRecord* graph) {
  for (int i = 0; i < graph->pieceCount && i < kMaxGraphPieces; ++i) {
    const Surface2DRecord* piece = Pieces().Find(graph->pieces[i]);
    if (piece == nullptr) return -1;
    const IntRect rect = {x + piece->x, y + piece->y, x + piece->x + piece->width, y + piece->y + piece->height};
    if (TransferImageToSurface2DRect(image, alpha, rect, piece->imageX, piece->imageY, graph->pieces[i], 0) != 0) {
      return -1;
    }
  }
  return 0;
}

// Unlike the whole-graph transfer, pieces the rectangle does not touch are passed over, and only
// the part inside a piece is sent to it.
int TransferImageToGraphRect2D(const GraphImage& image, const GraphImage* alpha, const IntRect& rect, int destX,
                               int destY, GraphRecord* graph) {
  for (int i = 0; i < graph->pieceCount && i < kMaxGraphPieces; ++i) {
    const Surface2DRecord* piece = Pieces().Find(graph->pieces[i]);
    if (piece == nullptr) return -1;
    IntRect part;
    int insideX, insideY;
    if (!ClipTransferToPiece(rect, destX, destY, piece->x, piece->y, piece->width, piece->height, &part, &insideX,
                             &insideY)) {
      continue;
    }
    if (TransferImageToSurface2DRect(image, alpha, part, piece->imageX + insideX, piece->imageY + insideY,
                                     graph->pieces[i], 0) != 0) {
      return -1;
    }
  }
  return 0;
}

// Does nothing while a graph is the draw target. Otherwise the whole state is rebuilt, which also
// returns the offsets to 0.
void RefreshScreenDrawTarget() {
  const int target = GraphicsState.drawScreen;
  if (target != kFrontScreen && target != kBackScreen) return;
  DrawTargetState = DrawTargetStateRecord{};
  DrawTargetState.surface = target == kFrontScreen ? GetFrontSurface() : GetBackSurface();
  if (ScreenDevice.softwareScreensExist) {
    DrawTargetState.softImage = target == kFrontScreen ? &ScreenDevice.frontImage : &ScreenDevice.backImage;
    // Only the back screen is given a depth image; for the front screen the pointer stays null.
    if (target == kBackScreen) DrawTargetState.depthImage = &ScreenDevice.depthImage;
  }
  DrawTargetState.videoMemory = SurfaceInVideoMemory(DrawTargetState.surface);
}

// The old target is cleared before the new one is looked up, so a return of -1 leaves no target
// selected rather than the previous one.
int SelectDrawTarget(int target, int previous) {
  NoteDrawTargetChange(target, previous);
  DrawTargetState.softImage = nullptr;
  DrawTargetState.surface = nullptr;
  DrawTargetState.depthImage = nullptr;
  DrawTargetState.offsetX = DrawTargetState.offsetY = 0;
  DrawTargetState.videoMemory = 0;
  GraphicsState.drawTargetImage = -1;
  if (target == kFrontScreen || target == kBackScreen) {
    // This reads GraphicsState.drawScreen, not target, so drawScreen must already hold the new
    // screen.
    RefreshScreenDrawTarget();
    return 0;
  }
  const GraphRecord* graph = LookupGraph(target);
  if (graph == nullptr) return -1;
  if (graph->format.texture) {
    // For a texture graph the piece handles refer to 3D surfaces, so they are looked up in that
    // table instead of this one.
    const Surface3DRecord* texture = LookupSurface3D(graph->pieces[0]);
    const ImageRecord* image = texture ? LookupImageRecord(texture->image) : nullptr;
    if (image == nullptr) return -1;
    DrawTargetState.surface = image->surface ? image->surface->surface.Get() : nullptr;
    DrawTargetState.videoMemory = SurfaceInVideoMemory(DrawTargetState.surface);
    DrawTargetState.offsetX = texture->textureX;
    DrawTargetState.offsetY = texture->textureY;
    GraphicsState.drawTargetImage = texture->image;
    return 0;
  }
  const Surface2DRecord* piece = Pieces().Find(graph->pieces[0]);
  ImageRecord* image = piece ? LookupImageRecord(piece->image) : nullptr;
  if (image == nullptr) return -1;
  // Software pixels take precedence over a DirectDraw surface when the image has them.
  if (HasMemImgPixels(image->softImage)) {
    DrawTargetState.softImage = &image->softImage;
  } else {
    DrawTargetState.surface = image->surface ? image->surface->surface.Get() : nullptr;
    DrawTargetState.videoMemory = SurfaceInVideoMemory(DrawTargetState.surface);
    // Moves the graph's corner to its piece's place within the image, which a derived graph shares
    // with its source.
    DrawTargetState.offsetX = piece->imageX;
    DrawTargetState.offsetY = piece->imageY;
  }
  if (HasMemImgPixels(image->zImage)) DrawTargetState.depthImage = &image->zImage;
  GraphicsState.drawTargetImage = piece->image;
  return 0;
}
