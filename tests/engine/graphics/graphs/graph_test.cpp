/*
 * Drives graph handles through creation, derivation, filling, locking and freeing, then checks the
 * records beneath them. A handle leads to a graph record, its first piece leads to an image
 * record, and the image keeps its pixels in a DirectDraw surface or in a software image; the two
 * helpers walk that path. Derived graphs refer to the same image record as their parent, so the
 * reference count decides when pixels go. The settings tested live in the globals GraphicsState
 * and ScreenDevice, which creation reads, so they have to be set before the call they should
 * affect.
 */
#include "engine/core/api.h"
#include "engine/core/api/api_lock.h"
#include "engine/core/library/heap.h"
#include "engine/core/library/system_record.h"
#include "engine/graphics/direct3d/surface3d.h"
#include "engine/graphics/images/image_record.h"
#include "engine/graphics/surfaces/surface2d.h"
#include "tests/engine/graphics/graphs/graphics_fixture.h"
#include "tests/support/environment/recording_hooks.h"

#include <gtest/gtest.h>

namespace {

// The raw pixel value at (x, y) of a 2D graph, read from its shared image.
uint32_t Pixel2D(int graph, int x, int y) {
  // Only the first piece is read and no lookup is tested for null, so the handle must be a live 2D
  // graph with coordinates inside that piece.
  const Surface2DRecord* piece = LookupSurface2D(LookupGraph(graph)->pieces[0]);
  const ImageRecord* image = LookupImageRecord(piece->image);
  // The piece's place in the image is added so that derived graphs read their own part: a child
  // derived at (2, 1) of an unshifted parent finds its pixel (0, 0) at image pixel (2, 1).
  const int ix = piece->imageX + x, iy = piece->imageY + y;
  // An image without a surface keeps its pixels in softImage, which has its own pitch and pixel
  // size.
  if (image->surface != nullptr) {
    const DirectDrawSurface& s = *image->surface;
    return ReadPixelValue(s.pixels + iy * s.pitch + ix * s.format.bytesPerPixel, s.format.bytesPerPixel);
  }
  const MEMIMG& m = image->softImage;
  return ReadPixelValue(m.pixels + iy * m.pitch + ix * MemImgBytesPerPixel(m), MemImgBytesPerPixel(m));
}

int ImageOf2D(int graph) { return LookupSurface2D(LookupGraph(graph)->pieces[0])->image; }

}  // namespace

using GraphHandles = GraphicsTest;

TEST_F(GraphHandles, CreateCountFreeAndRefuseStaleHandles) {
  const int a = CreateBlankGraph(16, 8, 1);
  const int b = CreateBlankGraph(4, 4, 1);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  EXPECT_EQ(a >> 27, 1);  // graph handle type
  EXPECT_EQ(CountGraphs(), 2);
  int w = 0, h = 0;
  EXPECT_EQ(QueryGraphSize(a, &w, &h), 0);
  EXPECT_EQ(w, 16);
  EXPECT_EQ(h, 8);

  // Starts at neither 0 nor 1, so the two checks below prove that registering the pointer clears
  // the flag and that freeing the graph sets it.
  int32_t deleted = 7;
  EXPECT_EQ(SetGraphDeletedFlagPointer(b, &deleted), 0);
  EXPECT_EQ(deleted, 0);
  EXPECT_EQ(FreeGraph(b, 0), 0);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(CountGraphs(), 1);
  EXPECT_EQ(LookupGraph(b), nullptr);
  EXPECT_EQ(FreeGraph(b, 0), -1);
  EXPECT_EQ(QueryGraphSize(b, &w, &h), -1);

  // The low 16 bits name the slot and come back unchanged, while bits above them differ. That
  // difference is what lets the lookup turn down the old handle b although its slot is in use
  // again.
  const int reused = CreateBlankGraph(4, 4, 1);  // takes b's slot again (high-water mark)
  EXPECT_EQ(reused & 0xFFFF, b & 0xFFFF);
  EXPECT_NE(reused, b);
  EXPECT_EQ(LookupGraph(b), nullptr);
  EXPECT_NE(LookupGraph(reused), nullptr);

  // Four ways to be no graph handle: a negative number, zero, a live slot number without its type
  // bits, and a live handle whose type field (bits 27 to 30) says 2 instead of 1.
  for (int bad : {-1, 0, a & 0xFFFF, (a & ~(0xF << 27)) | (2 << 27)}) {
    EXPECT_EQ(LookupGraph(bad), nullptr) << bad;
    EXPECT_EQ(FreeGraph(bad, 0), -1) << bad;
  }
  EXPECT_EQ(CreateBlankGraph(-1, 4, 1), -1);
  EXPECT_EQ(CreateBlankGraph(70000, 4, 1), -1);  // a 2D piece holds at most 65535 pixels a side
  // Still a and reused: the two refused sizes left no record behind.
  EXPECT_EQ(CountGraphs(), 2);
  EXPECT_EQ(QueryGraphSize(kFrontScreen, &w, &h), 0);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
}

TEST_F(GraphHandles, FormatBytesAndStoresFollowTheCreationOptions) {
  struct Case {
    int alpha, drawable, systemMemory, screenBits;
    int software, formatIndex, bits;
  } cases[] = {
      {0, 0, 0, 16, 0, kScreenFormatIndex, 16},  // a surface in the screen format
      {1, 0, 0, 16, 1, 11, 16},                  // alpha: a 16-bit software image with alpha
      {1, 0, 0, 32, 1, 13, 32},
      {0, 0, 1, 32, 1, 12, 32},  // system-memory option: software image
      {0, 1, 0, 16, 0, kScreenFormatIndex, 16},
  };
  // Creation reads these three globals, so each case sets all of them afresh; otherwise a case
  // would inherit the choice of the one before.
  for (const Case& c : cases) {
    ScreenDevice.requestedColorBits = c.screenBits;
    GraphicsState.drawableGraphs = c.drawable;
    GraphicsState.systemMemoryOption = c.systemMemory;
    const int graph = CreateGraphWithImage(8, 8, 1, c.alpha, 0);
    ASSERT_GE(graph, 0);
    const GraphRecord* record = LookupGraph(graph);
    EXPECT_EQ(record->format.texture, 0);  // no Direct3D device
    EXPECT_EQ(record->format.drawValid, c.drawable);
    EXPECT_EQ(record->format.colorBitDepth, c.bits);
    const ImageRecord* image = LookupImageRecord(ImageOf2D(graph));
    EXPECT_EQ(image->softwareImage, c.software);
    EXPECT_EQ(image->colorFormatIndex, c.formatIndex);
    // The graph record repeats the drawable option as it was asked for, while the image beneath is
    // marked drawable in each case. Z buffers depend on the image's mark, not on the graph's.
    EXPECT_EQ(image->format.drawValid, 1);
    EXPECT_EQ(image->referenceCount, 1);
    FreeGraph(graph, 0);
  }
  EXPECT_EQ(GraphImageRecords(), 0);
}

TEST_F(GraphHandles, DerivedGraphsShareThePixelsOfTheirParent) {
  const int parent = CreateBlankGraph(8, 6, 1);
  const GraphImage& picture = RandomImage(8, 6, 1);
  ASSERT_EQ(LoadImageIntoGraph(picture, nullptr, 0, 0, parent, "pic.png", 0), 0);
  EXPECT_STREQ(LookupGraph(parent)->fileName, "pic.png");

  // Deriving makes a new graph record but no new image: the same image record is shared and its
  // reference count goes from 1 to 2.
  const int child = DeriveSubGraph(2, 1, 4, 3, parent);
  ASSERT_GE(child, 0);
  EXPECT_EQ(ImageOf2D(child), ImageOf2D(parent));
  EXPECT_EQ(LookupImageRecord(ImageOf2D(parent))->referenceCount, 2);
  EXPECT_STREQ(LookupGraph(child)->fileName, "pic.png");
  EXPECT_EQ(LookupGraph(child)->sourceX, 2);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Pixel2D(child, x, y), Pixel2D(parent, x + 2, y + 1));
  }
  // A graph derived from the derived one adds both offsets.
  const int grandchild = DeriveSubGraph(1, 1, 10, 10, child);
  // The child is 4 by 3, so a 10 by 10 request at (1, 1) leaves 4 - 1 = 3 by 3 - 1 = 2 pixels. Its
  // first pixel is (2 + 1, 1 + 1) = (3, 2) of the parent.
  ASSERT_GE(grandchild, 0);
  int w, h;
  QueryGraphSize(grandchild, &w, &h);
  EXPECT_EQ(w, 3);  // cut to the parent's edge
  EXPECT_EQ(h, 2);
  EXPECT_EQ(Pixel2D(grandchild, 0, 0), Pixel2D(parent, 3, 2));

  // Writing through the derived graph changes the parent's pixels.
  FillGraphImage(const_cast<GraphImage*>(&picture), 255, 255, 255, 255);
  // Copies a single white pixel to the grandchild's (0, 0), which must show up at the parent's (3,
  // 2); white sets all 16 bits of the screen format.
  ASSERT_EQ(TransferImageRectToGraph(picture, nullptr, {0, 0, 1, 1}, 0, 0, grandchild), 0);
  EXPECT_EQ(Pixel2D(parent, 3, 2), 0xFFFFu);
}

TEST_F(GraphHandles, DeriveRefusesRectanglesThatDoNotStartInside) {
  const int parent = CreateBlankGraph(8, 6, 1);
  struct Case {
    int x, y, w, h;
  } refused[] = {
      {8, 0, 1, 1},                 // at the right edge
      {0, 6, 1, 1},                 // at the bottom edge
      {9, 0, 1, 1},                 // past the edge: once read outside the image
      {-1, 0, 2, 2},                // before the start: likewise
      {0, -3, 2, 2}, {2, 2, 0, 3},  // no pixels
      {2, 2, 3, -1},
  };
  for (const Case& c : refused) {
    EXPECT_EQ(DeriveSubGraph(c.x, c.y, c.w, c.h, parent), -1) << c.x << "," << c.y;
  }
  // None of the refused calls left a half-made graph in the table; only the parent counts.
  EXPECT_EQ(CountGraphs(), 1);
  // The start is inside, so the size is cut instead of refused: 8 - 7 = 1 by 6 - 5 = 1. With sizes
  // this large, a right edge computed as x + w would overflow an int.
  const int cut = DeriveSubGraph(7, 5, 0x7FFFFFFF, 0x7FFFFFFF, parent);
  ASSERT_GE(cut, 0);
  int w, h;
  QueryGraphSize(cut, &w, &h);
  EXPECT_EQ(w, 1);
  EXPECT_EQ(h, 1);
  EXPECT_EQ(DeriveSubGraph(0, 0, 1, 1, -1), -1);
}

TEST_F(GraphHandles, ADerivedGraphOutlivesItsParentSafely) {
  // Plain surfaces have to come first, because a Direct3D device once started stays until the
  // fixture's TearDown.
  for (bool textures : {false, true}) {
    if (textures) StartDirect3D();
    const int parent = CreateBlankGraph(8, 6, 0);
    ASSERT_GE(parent, 0);
    EXPECT_EQ(LookupGraph(parent)->format.texture, textures ? 1 : 0);
    const int child = DeriveSubGraph(1, 1, 4, 4, parent);
    ASSERT_GE(child, 0);
    // Two graphs, one image record: the child adds a reference and not an image.
    EXPECT_EQ(GraphImageRecords(), 1);
    EXPECT_EQ(FreeGraph(parent, 0), 0);
    EXPECT_EQ(GraphImageRecords(), 1);  // the child still holds the image
    // Filling and loading after the parent is gone show that the pixels themselves are still
    // there, not just the record.
    EXPECT_EQ(FillGraphColor(child, 10, 20, 30, 255), 0);
    const GraphImage& picture = RandomImage(4, 4, 9);
    EXPECT_EQ(LoadImageIntoGraph(picture, nullptr, 0, 0, child, "", 0), 0);
    EXPECT_EQ(FreeGraph(child, 0), 0);
    EXPECT_EQ(GraphImageRecords(), 0);
    // The pieces are 2D surfaces in the first pass and 3D surfaces in the second, so the sum
    // covers both kinds.
    EXPECT_EQ(GraphSurfaces2D() + CountSurfaces3D(), 0);
  }
}

TEST_F(GraphHandles, FreeAllGraphsAndInactiveGraphics) {
  for (int i = 0; i < 5; ++i) CreateBlankGraph(2, 2, 1);
  const int kept = CreateBlankGraph(2, 2, 1);
  // While this is set, creating and freeing return 0 without doing anything, so a caller can't
  // read 0 from FreeGraph as proof that the graph is gone.
  GraphicsState.inactive = 1;
  EXPECT_EQ(CreateBlankGraph(2, 2, 1), 0);  // nothing made while inactive
  EXPECT_EQ(FreeGraph(kept, 0), 0);         // and nothing freed
  EXPECT_NE(LookupGraph(kept), nullptr);
  FreeAllGraphs(0);
  // The five from the loop and the kept one, all still there after FreeAllGraphs was ignored.
  EXPECT_EQ(CountGraphs(), 6);
  GraphicsState.inactive = 0;
  FreeAllGraphs(0);
  EXPECT_EQ(CountGraphs(), 0);
  EXPECT_EQ(GraphImageRecords(), 0);
}

TEST_F(GraphHandles, TheGraphTableHolds32768GraphsAndTheNextEndsTheProgram) {
  std::vector<int> graphs;
  // Takes records straight from the allocator, one for each slot, so that the next request finds
  // the table full.
  for (int i = 0; i < kGraphTableSize; ++i) graphs.push_back(AllocGraphRecord(1, 1, 0, 0, 0, nullptr));
  EXPECT_EQ(CountGraphs(), kGraphTableSize);
  EXPECT_NE(LookupGraph(graphs.back()), nullptr);
  // Must exist before the failing call: the debugger output is read back from it, and the end of
  // the program arrives here as a ProcessExit exception.
  RecordingHooks hooks;
  LogRecord& log = GetSystemRecord().log;
  // The log record belongs to the whole system, so its mode is kept and put back after the try
  // block, whether or not the exception came.
  const int hostMode = log.hostWindowMode;
  log.hostWindowMode = 1;  // log text to the debugger output, which the hooks record
  try {
    AllocGraphRecord(1, 1, 0, 0, 0, nullptr);
    ADD_FAILURE() << "the 32769th graph was made";
  } catch (const ProcessExit& exit) {
    EXPECT_EQ(exit.code, -1);
  }
  log.hostWindowMode = hostMode;
  // The literal is cut before B and b because a hex escape takes in every hex digit that follows
  // it; joined up, those letters would become part of the escape.
  EXPECT_NE(hooks.DebugOutput().find("\x83O\x83\x89\x83t\x83"
                                     "B\x83"
                                     "b\x83N\x82\xCC\x90\x94\x82\xAA\x8B\x96\x97\x65\x97\xCA"),
            std::string::npos);
  EXPECT_EQ(CountGraphs(), kGraphTableSize);
}

TEST_F(GraphHandles, LocksNestAndUnlockInTurn) {
  const int graph = CreateBlankGraph(8, 8, 1);
  const int image = ImageOf2D(graph);
  int pitch1, pitch2;
  uint8_t *first, *second;
  const ColorFormat* format = nullptr;
  const IntRect rect = {2, 3, 6, 7};
  ASSERT_EQ(LockImage(image, &pitch1, &first, 1, &rect, &format), 0);
  EXPECT_EQ(format->bitDepth, 16);
  const ImageRecord* record = LookupImageRecord(image);
  // The address given is that of the rectangle's top left pixel: three rows down, then two pixels
  // of two bytes each.
  EXPECT_EQ(first, record->surface->pixels + 3 * record->surface->pitch + 2 * 2);
  // A lock on a locked image returns -2, which is not a failure: it hands out the first lock's
  // address and pitch, even though this call asks for the whole image, and it counts as a lock of
  // its own.
  EXPECT_EQ(LockImage(image, &pitch2, &second, 1, nullptr, nullptr), -2);
  EXPECT_EQ(second, first);
  EXPECT_EQ(pitch2, pitch1);
  // Each lock needs its own unlock: the count goes from 2 to 1 to 0, and a third unlock is
  // refused.
  EXPECT_EQ(UnlockImage(image, nullptr), 0);
  EXPECT_EQ(record->lockCount, 1);
  EXPECT_EQ(UnlockImage(image, nullptr), 0);
  EXPECT_EQ(UnlockImage(image, nullptr), -1);
  // Starts inside the 8 by 8 image but ends at 9; a lock rectangle is refused there, not cut to
  // fit as a derived graph's is.
  const IntRect outside = {6, 6, 9, 9};
  EXPECT_EQ(LockImage(image, &pitch1, &first, 1, &outside, nullptr), -1);
}

TEST_F(GraphHandles, FillGraphColorPacksForTheStore) {
  const int surface = CreateGraphWithImage(3, 3, 0, 0, 0);
  const int software = CreateGraphWithImage(3, 3, 0, 1, 0);
  // Full red and blue without green pack in 5:6:5 as 0xF800 | 0x001F = 0xF81F. The software image
  // keeps that in its low half, with alpha 128 as 0x80 in bits 16 to 23.
  EXPECT_EQ(FillGraphColor(surface, 255, 0, 255, 0), 0);
  EXPECT_EQ(FillGraphColor(software, 255, 0, 255, 128), 0);
  EXPECT_EQ(Pixel2D(surface, 2, 2), 0xF81Fu);
  // Type 0 with alpha: 5:6:5, the alpha byte, and the spare byte (no mask
  // covers it) set as the format's no-alpha bits.
  EXPECT_EQ(Pixel2D(software, 0, 1), 0xFF80F81Fu);
  EXPECT_EQ(FillGraphColor(-1, 0, 0, 0, 0), -1);
  ScreenDevice.objectCreated = 0;
  ScreenDevice.noDirectDrawFlag = 1;  // no DirectDraw: still filled? no object: refused
  EXPECT_EQ(FillGraphColor(surface, 0, 0, 0, 0), -1);
}

TEST_F(GraphHandles, ZBuffersAttachOnlyToDrawableImages) {
  const int plain = CreateGraphWithImage(4, 4, 0, 1, 0);  // a software image
  const int image = ImageOf2D(plain);
  EXPECT_EQ(AttachZBuffer(image, 1), 0);  // 2D images are always DrawValid
  // A software image's Z buffer is itself a software image, of type 3 with two bytes for each
  // pixel.
  EXPECT_EQ(LookupImageRecord(image)->zImage.pixelType, 3);
  // Asking again for what is already attached succeeds, so callers needn't test first.
  EXPECT_EQ(AttachZBuffer(image, 1), 0);
  EXPECT_EQ(AttachZBuffer(image, 0), 0);
  EXPECT_EQ(HasMemImgPixels(LookupImageRecord(image)->zImage), 0);
  // Graphs made from here on can be textures, whose pieces are found with LookupSurface3D; the 2D
  // helpers above don't fit them.
  StartDirect3D();
  const int texture = CreateGraphWithImage(4, 4, 1, 0, 0);
  const int textureImage = LookupSurface3D(LookupGraph(texture)->pieces[0])->image;
  EXPECT_EQ(AttachZBuffer(textureImage, 1), -1);  // not DrawValid
}

// The 3D device finds a surface's Z buffer through the attachment.
TEST_F(GraphHandles, ASurfaceImagesZBufferIsAZSurfaceAttachedToIt) {
  // Counted before the image is made, so that the last check covers the image's surface as well as
  // its Z surface.
  const int before = CountLiveSurfaces();
  const int image = ImageOf2D(CreateGraphWithImage(6, 5, 0, 0, 0));
  IDirectDrawSurface7* surface = LookupImageRecord(image)->surface->surface.Get();
  ASSERT_EQ(AttachZBuffer(image, 1), 0);
  DDSCAPS2 caps{DDSCAPS_ZBUFFER, 0, 0, 0};
  IDirectDrawSurface7* z = nullptr;
  // GetAttachedSurface adds a reference to the surface it returns, which the Release below gives
  // back; without it the Z surface would stay alive and the final count would be off.
  ASSERT_EQ(surface->GetAttachedSurface(&caps, &z), DD_OK);
  EXPECT_EQ(z, LookupImageRecord(image)->zSurface->surface.Get());
  DDSURFACEDESC2 desc{};
  z->GetSurfaceDesc(&desc);
  EXPECT_EQ(desc.ddsCaps.dwCaps & (DDSCAPS_ZBUFFER | DDSCAPS_VIDEOMEMORY), DDSCAPS_ZBUFFER | DDSCAPS_VIDEOMEMORY);
  EXPECT_EQ(desc.ddpfPixelFormat.dwFlags & DDPF_ZBUFFER, DDPF_ZBUFFER);
  EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, 16u);
  EXPECT_EQ(desc.dwWidth, 6u);
  z->Release();

  ASSERT_EQ(AttachZBuffer(image, 0), 0);
  EXPECT_EQ(surface->GetAttachedSurface(&caps, &z), DDERR_NOTFOUND);
  // Attached again so that the freeing below has a Z surface to take along; after the detach above
  // there would be none.
  ASSERT_EQ(AttachZBuffer(image, 1), 0);
  FreeAllGraphs(0);  // the image goes with its Z buffer
  EXPECT_EQ(CountLiveSurfaces(), before);
}

// The run table is the last of a software image's buffers: when it cannot
// be had, the pixels already taken are given back.
TEST_F(GraphHandles, ASoftwareImageThatCannotHaveItsRunTableLeavesNothingBehind) {
  GraphFormatBytes format{};
  format.systemMemory = 1;
  format.colorBitDepth = 16;
  // The heap's block count before the attempt is the measure: equal afterwards means that the
  // record and the pixels were both returned.
  const int blocks = GetSystemRecord().heap.blockCount;
  FailMemoryAllocationAfter(2);  // the record and the pixels, then the run table
  EXPECT_EQ(AllocImageRecord(1, 8, 8, 0, format), -1);
  // Turns the arranged failure off before anything else allocates, the fixture's TearDown
  // included.
  FailMemoryAllocationAfter(-1);
  EXPECT_EQ(GetSystemRecord().heap.blockCount, blocks);
  EXPECT_EQ(GraphImageRecords(), 0);
}

TEST_F(GraphHandles, ApiEntriesForwardUnderTheLock) {
  const int graph = ApiCreateBlankGraph(5, 7, 1);
  ASSERT_GE(graph, 0);
  EXPECT_EQ(ApiCountGraphs(), 1);
  int w = 0, h = 0;
  EXPECT_EQ(ApiQueryGraphSize(graph, &w, &h), 0);
  EXPECT_EQ(h, 7);
  const int child = ApiDeriveSubGraph(1, 1, 2, 2, graph);
  EXPECT_GE(child, 0);
  // x = 5 is the first column past a graph 5 pixels wide, so the refusal comes through the API
  // entry unchanged.
  EXPECT_EQ(ApiDeriveSubGraph(5, 0, 1, 1, graph), -1);
  EXPECT_EQ(ApiSetBlendModeAndParam(1, 400), 0);
  // The parameter is held to 255 at most: 400 is accepted and stored as 255.
  EXPECT_EQ(GraphicsState.blendParam, 255);
  EXPECT_EQ(ApiFreeGraph(graph, 0), 0);
  EXPECT_EQ(ApiFreeAllGraphs(0), 0);
  EXPECT_EQ(ApiCountGraphs(), 0);
  // Looked at after calls that succeeded and one that was refused, so the lock is given back on
  // both paths.
  EXPECT_FALSE(InspectApiLock().held);
}
