/*
 * Draws are checked by keeping two pictures alike: the engine's back screen and a memory image,
 * expected_, both filled with the same noisy background. A test draws through the library on the
 * one and with the software renderer on the other, then presents and counts the pixels that
 * differ. StartDrawing must come first, because the image's size and pixel type and the packed
 * background follow the started screen. The graphs are random but repeatable from a seed, and
 * RendererSource hands the renderer the pixels the engine holds for them. Images made on the way
 * stay in sources_ until StopDrawing or TearDown releases them.
 */
#include "tests/engine/graphics/draw/draw_fixture.h"

#include "engine/graphics/draw/draw_state.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/graphics_system.h"
#include "engine/graphics/graphs/graph_image.h"
#include "engine/graphics/images/image_record.h"
#include "engine/graphics/surfaces/surface2d.h"

#include <random>

// Tests pick modes by index, such as 2 to 4 for the software front screen, so reordering the
// entries changes what those tests cover.
const DrawMode kDrawModes[5] = {
    {"DirectDrawWindow32", DrawPath::DirectDraw, true, 32},
    {"DirectDrawFullScreen16", DrawPath::DirectDraw, false, 16},
    {"SoftwareImages16", DrawPath::SoftwareImage, false, 16},
    {"SoftwareImages32", DrawPath::SoftwareImage, false, 32},
    {"NoDirectDraw16", DrawPath::NoDirectDraw, true, 16},
};

// GoogleTest finds this function by its name and prints a parameter as the mode's name instead of
// its raw bytes.
void PrintTo(const DrawMode& mode, std::ostream* out) { *out << mode.name; }

namespace {

// Scrambles the bits so that neighbouring pixels get unrelated colours. Each step can be undone
// (the multipliers are odd), so different inputs give different results; 0 stays 0, which makes
// the pixel at 0, 0 black. The products wrap, as unsigned arithmetic allows.
uint32_t Mix(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  return x ^ (x >> 16);
}

// Every channel value occurs, so blends are seen at full precision.
uint32_t BackgroundRgb(int x, int y) { return Mix(static_cast<uint32_t>(x * 7919 + y * 104729)) & 0xFFFFFF; }

// The pixel rows the back screen keeps: its software image, or its surface
// locked for the scope.
class BackScreenRows {
public:
  BackScreenRows() {
    // A software screen is plain memory and needs no lock. surface_ stays null here, which tells
    // the destructor that there is nothing to unlock.
    if (ScreenDevice.softwareScreensExist) {
      const MEMIMG& image = ScreenDevice.backImage;
      pixels_ = image.pixels, pitch_ = image.pitch, bytes_ = MemImgBytesPerPixel(image);
      return;
    }
    surface_ = GetBackSurface();
    DDSURFACEDESC2 desc{};
    if (surface_ == nullptr || surface_->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) {
      // After a failed lock the destructor must not unlock, so the surface is forgotten.
      surface_ = nullptr;
      return;
    }
    // The pitch comes from the lock and can exceed width times bytes per pixel, so rows must be
    // stepped by it.
    pixels_ = static_cast<uint8_t*>(desc.lpSurface), pitch_ = desc.lPitch;
    bytes_ = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount / 8);
  }
  ~BackScreenRows() {
    // The lock lasts as long as the object. It has to end before the engine draws to or presents
    // the surface, so objects of this class stay local to one function.
    if (surface_ != nullptr) surface_->Unlock(nullptr);
  }
  uint8_t* At(int x, int y) const { return pixels_ + y * pitch_ + x * bytes_; }
  int Bytes() const { return bytes_; }

private:
  IDirectDrawSurface7* surface_ = nullptr;
  uint8_t* pixels_ = nullptr;
  int pitch_ = 0, bytes_ = 0;
};

}  // namespace

void DrawTest::TearDown() {
  for (MEMIMG& image : sources_) ReleaseMemImg(&image);
  sources_.clear();
  ReleaseMemImg(&expected_);
  expected_ = MEMIMG{};
  GraphicsState.blendImageOption = 0;
  DisplayTest::TearDown();
}

int DrawTest::StartDrawing(const DrawMode& mode) {
  const int result = Start(mode.path, mode.window, mode.bits, false);
  if (result != 0) return result;
  // Type 0 has 16-bit pixels and type 1 has 32-bit ones. Software screens state their own type;
  // otherwise the screen's depth decides, so DirectDrawFullScreen16 gives 0.
  const int type = IsSoftwareImageMode() ? ScreenDevice.backImage.pixelType : ScreenDevice.colorBits == 16 ? 0 : 1;
  int width, height;
  QueryScreenSize(&width, &height);
  ReleaseMemImg(&expected_);
  expected_ = MEMIMG{};
  // The stored background is packed for the previous screen's depth. Emptying it makes
  // ResetBackground pack it anew.
  background_.clear();
  if (InitSoftImage(&expected_, width, height, -1, 0, type, 0, 0, 0) != 0) return -1;
  ResetBackground();
  return 0;
}

// Lets one test start several modes in turn. The device records are put back to their initial
// values last, so that the next start finds nothing left from this one, such as the software image
// flag.
void DrawTest::StopDrawing() {
  for (MEMIMG& image : sources_) ReleaseMemImg(&image);
  sources_.clear();
  EndDirectDrawSystem();
  EndGraphicsSystem();
  ScreenDevice = ScreenDeviceRecord{};
  DisplayDevice = DisplayDeviceRecord{};
}

void DrawTest::ResetBackground() {
  const int bytes = MemImgBytesPerPixel(expected_);
  // The colours are packed once per start and reused, as a test may reset the background before
  // each draw.
  if (background_.empty()) {
    background_.resize(static_cast<size_t>(expected_.width) * expected_.height);
    for (int y = 0; y < expected_.height; ++y)
      for (int x = 0; x < expected_.width; ++x) {
        const uint32_t rgb = BackgroundRgb(x, y);
        background_[static_cast<size_t>(y) * expected_.width + x] =
            PackScreenColor(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF);
      }
  }
  const BackScreenRows rows;
  for (int y = 0; y < expected_.height; ++y)
    for (int x = 0; x < expected_.width; ++x) {
      const uint32_t v = background_[static_cast<size_t>(y) * expected_.width + x];
      // The same packed value goes into both pictures, so they begin bit for bit equal whatever
      // the screen's format.
      WritePixelValue(rows.At(x, y), rows.Bytes(), v);
      WritePixelValue(expected_.pixels + y * expected_.pitch + x * bytes, bytes, v);
    }
}

// Counts what the renderer changed, so that a test can tell a real match from one where neither
// side drew. A pixel drawn in its old colour does not count.
int DrawTest::ExpectedChanges() const {
  const int bytes = MemImgBytesPerPixel(expected_);
  int changes = 0;
  for (int y = 0; y < expected_.height; ++y)
    for (int x = 0; x < expected_.width; ++x)
      changes += ReadPixelValue(expected_.pixels + y * expected_.pitch + x * bytes, bytes) !=
                 background_[static_cast<size_t>(y) * expected_.width + x];
  return changes;
}

int DrawTest::MakeGraph(int width, int height, uint32_t seed, bool alpha) {
  GraphImage image{};
  if (AllocGraphImage32(width, height, &image) != 0) return -1;
  std::mt19937 random(seed);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint32_t r = random();
      // About one pixel in five is pure black, scattered among random colours.
      const bool key = r % 5 == 0;
      int a = 255;
      // With alpha, a third of the pixels get 0, a third 255 and the rest the top byte of r. For r
      // = 0x80402012, r % 3 is 2 and r % 5 is 2, giving colour 40, 20, 12 and alpha 80, in hex.
      if (alpha) a = r % 3 == 0 ? 0 : r % 3 == 1 ? 255 : static_cast<int>(r >> 24);
      PutGraphImagePixel(&image, x, y, key ? 0 : r >> 16 & 0xFF, key ? 0 : r >> 8 & 0xFF, key ? 0 : r & 0xFF, a);
    }
  const int graph = CreateGraphWithImage(width, height, 0, alpha ? 1 : 0, 0);
  GraphRecord* record = LookupGraph(graph);
  const int result = record != nullptr ? TransferImageToGraph2D(image, nullptr, 0, 0, record) : -1;
  FreeGraphImage(&image);
  return result == 0 ? graph : -1;
}

int DrawTest::MakeBlendGraph(int width, int height, uint32_t seed) {
  // The option is global and would also apply to graphs made later, so it is on for this one
  // creation only.
  GraphicsState.blendImageOption = 1;
  const int graph = MakeGraph(width, height, seed, false);
  GraphicsState.blendImageOption = 0;
  return graph;
}

// Follows the graph to its first piece and that piece's image, and gives null if a link is
// missing. Only the first piece is used, so the graph has to fit in one.
const MEMIMG* DrawTest::RendererSource(int graph) {
  const GraphRecord* record = LookupGraph(graph);
  const Surface2DRecord* piece = record ? LookupSurface2D(record->pieces[0]) : nullptr;
  ImageRecord* image = piece ? LookupImageRecord(piece->image) : nullptr;
  if (image == nullptr) return nullptr;
  if (HasMemImgPixels(image->softImage)) {
    // A piece that fills its image is handed out as the engine's own image, valid only while the
    // graph exists. A smaller one gets a view starting at the piece's corner.
    if (piece->width == image->width && piece->height == image->height) return &image->softImage;
    return InitMemImgView(&sources_.emplace_back(), image->softImage, piece->imageX, piece->imageY, piece->width,
                          piece->height);
  }
  const IntRect rect{piece->imageX, piece->imageY, piece->imageX + piece->width, piece->imageY + piece->height};
  int pitch;
  uint8_t* pixels;
  const ColorFormat* format;
  if (LockImage(piece->image, &pitch, &pixels, 0, &rect, &format) != 0) return nullptr;
  MEMIMG& copy = sources_.emplace_back();
  const int bytes = format->bytesPerPixel;
  // The copy takes over the surface's colour key, so that transparent draws leave out the same
  // pixel value on both sides.
  InitSoftImage(&copy, piece->width, piece->height, -1, image->surface->colorKey, bytes == 2 ? 0 : 1, 0, 0, 0);
  // Rows are copied one by one because the locked surface and the copy may have different pitches.
  for (int y = 0; y < piece->height; ++y)
    std::copy_n(pixels + y * pitch, piece->width * bytes, copy.pixels + y * copy.pitch);
  UnlockImage(piece->image, &rect);
  return &copy;
}

uint32_t DrawTest::ExpectedRgb(int x, int y) const {
  const int bytes = MemImgBytesPerPixel(expected_);
  const uint32_t v = ReadPixelValue(expected_.pixels + y * expected_.pitch + x * bytes, bytes);
  if (expected_.pixelType == 1) return v & 0xFFFFFF;
  // Widens 5, 6 and 5 bits to 8 each, with zeros in the low bits: 0x8410 holds 16, 32, 16 and
  // becomes 0x808080.
  return (v >> 11 & 0x1F) << 19 | (v >> 5 & 0x3F) << 10 | (v & 0x1F) << 3;
}

int DrawTest::PresentedDifferences() { return PresentFrame() != 0 ? -1 : KeptFrameDifferences(); }

// Compares the frame already shown without presenting again, as draws on the front screen need. A
// frame of another size gives -1, which no test can mistake for a match.
int DrawTest::KeptFrameDifferences() const {
  const PresentedFrame frame = LastPresentedFrame();
  if (frame.width != expected_.width || frame.height != expected_.height) return -1;
  // For 16-bit pixels only the bits ExpectedRgb can fill are compared: white, 0xFFFF, becomes
  // 0xF8FCF8 there, whatever low bits the frame carries.
  const uint32_t precision = expected_.pixelType == 1 ? 0xFFFFFF : 0xF8FCF8;
  int differences = 0;
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x) differences += (frame.Rgb(x, y) & precision) != ExpectedRgb(x, y);
  return differences;
}

namespace {

// Back-screen pixels that differ from the background, in the rectangle
// (null: everywhere) or outside it.
int CountChanges(const std::vector<uint32_t>& background, int width, int height, const IntRect* outside) {
  const BackScreenRows rows;
  int changes = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Right and bottom are exclusive: with left 40 and right 611, column 610 is skipped as
      // inside and column 611 is counted.
      if (outside && x >= outside->left && x < outside->right && y >= outside->top && y < outside->bottom) continue;
      changes += ReadPixelValue(rows.At(x, y), rows.Bytes()) != background[static_cast<size_t>(y) * width + x];
    }
  return changes;
}

}  // namespace

int DrawTest::BackScreenChanges() { return CountChanges(background_, expected_.width, expected_.height, nullptr); }

int DrawTest::ChangesOutsideDrawArea() {
  // Uses the draw area in force at the time of the call, so call it before setting another one.
  return CountChanges(background_, expected_.width, expected_.height, &GraphicsState.drawArea);
}

uint32_t DrawTest::BackScreenRgb(int x, int y) {
  const BackScreenRows rows;
  int r, g, b;
  // The expected image has the back screen's pixel type, so its format also unpacks the screen's
  // values.
  UnpackColor(*expected_.format, ReadPixelValue(rows.At(x, y), rows.Bytes()), &r, &g, &b, nullptr);
  return static_cast<uint32_t>(r << 16 | g << 8 | b);
}

std::vector<SurfaceCall> CallsOf(const std::function<void()>& draw) {
  RecordSurfaceCalls(true);
  draw();
  // The list is copied out before recording is switched off, and the caller keeps its own copy.
  std::vector<SurfaceCall> calls = RecordedSurfaceCalls();
  RecordSurfaceCalls(false);
  return calls;
}

std::string RectText(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}
